#include <forms/Label.h>

namespace forms {

namespace {
TextMeasurer& measurer() {
    static TextMeasurer m;
    return m;
}
}  // namespace

void SetTextMeasurer(TextMeasurer m) { measurer() = std::move(m); }
const TextMeasurer& CurrentTextMeasurer() { return measurer(); }

Label::Label(Form& form, std::string name, std::string caption)
    : Control(form, std::move(name), ControlKind::Label), caption_(std::move(caption)) {}

Label::~Label() { notifyDestroyed(); }

void Label::setCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    fitText();   // listeners told of the change see the new size too
    notify(Property::Caption);
}

void Label::setFont(Font font) {
    if (font_ == font) return;
    font_ = std::move(font);
    fitText();
    notify(Property::Font);
}

void Label::setFontName(std::string name) {
    Font f = font_;
    f.name = std::move(name);
    setFont(std::move(f));
}

void Label::setFontSize(double size) {
    Font f = font_;
    f.size = size;
    setFont(std::move(f));
}

void Label::setBackColor(Color color) {
    if (backColor_ == color) return;
    backColor_ = color;
    notify(Property::BackColor);
}

void Label::setForeColor(Color color) {
    if (foreColor_ == color) return;
    foreColor_ = color;
    notify(Property::ForeColor);
}

void Label::setAlignment(Alignment alignment) {
    if (alignment_ == alignment) return;
    alignment_ = alignment;
    notify(Property::Style);
}

void Label::setAutoSize(bool autoSize) {
    if (autoSize_ == autoSize) return;
    autoSize_ = autoSize;
    fitText();
    notify(Property::Style);
}

void Label::fitText() {
    if (!autoSize_) return;
    // A copy: the measurer may be replaced while it runs.
    const TextMeasurer measure = measurer();
    if (!measure) return;
    if (const std::optional<Size> size = measure(font_, caption_)) userMeasured(size->width, size->height);
}

void Label::userMeasured(int width, int height) {
    if (!autoSize_ || width < 0 || height < 0) return;
    move(left(), top(), width, height);
}

CaptionBar::CaptionBar(Form& form, std::string name, std::string text)
    : Control(form, std::move(name), ControlKind::CaptionBar), text_(std::move(text)) {}

CaptionBar::~CaptionBar() { notifyDestroyed(); }

void CaptionBar::setText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    notify(Property::Caption);
}

}  // namespace forms
