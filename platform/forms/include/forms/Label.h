#pragma once
// Label, the suite's label control, and the suite's caption bar.
//
// Events: none. The user cannot change a label; code sets its caption.
//
// AutoSize: a label with AutoSize takes the size its caption needs in its
// font at once, inside setCaption, setFont and setAutoSize(true), so that
// code reading its width right after (to centre it) reads the new one. The
// size comes from the process-wide text measurer; without one, the renderer
// reports it later through userMeasured.

#include <forms/Control.h>

#include <functional>
#include <optional>
#include <string>

namespace forms {

enum class Alignment { Left = 0, Right = 1, Center = 2 };

// The size in twips a caption takes in a font, as a label shows it (a single
// "&" marks a mnemonic and takes no room). No value: cannot measure now.
using TextMeasurer = std::function<std::optional<Size>(const Font& font, const std::string& caption)>;
// The renderer installs one; an empty function removes it.
NQ_FORMS_EXPORT void SetTextMeasurer(TextMeasurer measurer);
NQ_FORMS_EXPORT const TextMeasurer& CurrentTextMeasurer();

class NQ_FORMS_EXPORT Label : public Control {
public:
    Label(Form& form, std::string name, std::string caption = {});
    ~Label() override;

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    const Font& font() const { return font_; }
    void setFont(Font font);
    void setFontName(std::string name);
    void setFontSize(double size);
    Color backColor() const { return backColor_; }
    void setBackColor(Color color);
    Color foreColor() const { return foreColor_; }
    void setForeColor(Color color);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    // With AutoSize the label takes the size its text needs (see above);
    // userMeasured is the renderer's report of it, ignored without AutoSize.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize);
    void userMeasured(int width, int height);

private:
    void fitText();

    std::string caption_;
    Font font_;
    Color backColor_ = kSysButtonFace;
    Color foreColor_ = 0;
    Alignment alignment_ = Alignment::Left;
    bool autoSize_ = false;
};

// The suite's caption bar: the text shown in the window's caption band.
//
// Events: none.
class NQ_FORMS_EXPORT CaptionBar : public Control {
public:
    CaptionBar(Form& form, std::string name, std::string text = {});
    ~CaptionBar() override;

    const std::string& text() const { return text_; }
    void setText(std::string text);

private:
    std::string text_;
};

}  // namespace forms
