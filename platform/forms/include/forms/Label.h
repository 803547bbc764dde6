#pragma once
// Label, the suite's label control, and the suite's caption bar.
//
// Events: none. The user cannot change a label; code sets its caption.

#include <forms/Control.h>

namespace forms {

enum class Alignment { Left = 0, Right = 1, Center = 2 };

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
    // With AutoSize the label takes the size its text needs; the renderer
    // measures it and reports it through userMeasured.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize);
    void userMeasured(int width, int height);

private:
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
