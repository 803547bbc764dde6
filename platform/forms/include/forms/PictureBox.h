#pragma once
// Picture box: a plain area with a background colour and mouse events, used
// as title strip (a container of labels) and as splitter bar.
//
// Events (only the user raises them; code moving or colouring the box raises
// none):
//  - MouseDown(button, shift, x, y): a button pressed over the box; button is
//    the pressed button (1 left, 2 right, 4 middle).
//  - MouseMove(button, shift, x, y): the pointer moved over the box, or while
//    a button pressed over it is held; button is the set of held buttons.
//  - MouseUp(button, shift, x, y): a button released.
// x and y are twips in the box's inner coordinates (they may lie outside it
// while a button is held).

#include <forms/Control.h>

namespace forms {

class NQ_FORMS_EXPORT PictureBox : public Control {
public:
    PictureBox(Form& form, std::string name);
    ~PictureBox() override;

    Color backColor() const { return backColor_; }
    void setBackColor(Color color);
    // 0 none, 1 fixed single (a 2-pixel border on every side of the inner area).
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);
    int scaleWidth() const override;
    int scaleHeight() const override;

    Event<int, int, float, float> MouseDown;
    Event<int, int, float, float> MouseMove;
    Event<int, int, float, float> MouseUp;

    void userMouseDown(int button, int shift, float x, float y);
    void userMouseMove(int button, int shift, float x, float y);
    void userMouseUp(int button, int shift, float x, float y);

private:
    Color backColor_ = kSysButtonFace;
    int borderStyle_ = 0;
};

}  // namespace forms
