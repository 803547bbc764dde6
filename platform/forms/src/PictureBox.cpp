#include <forms/Form.h>
#include <forms/Guard.h>
#include <forms/PictureBox.h>

#include <algorithm>

namespace forms {

namespace {
constexpr int kBorderTwips = 2 * 2 * kTwipsPerPixel;   // 2 pixels on each side
}

PictureBox::PictureBox(Form& form, std::string name) : Control(form, std::move(name), ControlKind::PictureBox) {}

PictureBox::~PictureBox() { notifyDestroyed(); }

void PictureBox::setBackColor(Color color) {
    if (backColor_ == color) return;
    backColor_ = color;
    notify(Property::BackColor);
}

void PictureBox::setBorderStyle(int style) {
    if (borderStyle_ == style) return;
    borderStyle_ = style;
    notify(Property::Style);
}

int PictureBox::scaleWidth() const { return borderStyle_ ? std::max(0, width() - kBorderTwips) : width(); }

int PictureBox::scaleHeight() const { return borderStyle_ ? std::max(0, height() - kBorderTwips) : height(); }

void PictureBox::userMouseDown(int button, int shift, float x, float y) {
    if (!userMayAct()) return;
    RunGuarded(&form(), [&] { MouseDown.raise(button, shift, x, y); });
}

void PictureBox::userMouseMove(int button, int shift, float x, float y) {
    if (!userMayAct()) return;
    RunGuarded(&form(), [&] { MouseMove.raise(button, shift, x, y); });
}

void PictureBox::userMouseUp(int button, int shift, float x, float y) {
    if (!userMayAct()) return;
    RunGuarded(&form(), [&] { MouseUp.raise(button, shift, x, y); });
}

}  // namespace forms
