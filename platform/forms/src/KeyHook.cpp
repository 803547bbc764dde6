#include <forms/KeyHook.h>

namespace forms {

KeyHook::KeyHook(Form& form, std::string name) : Control(form, std::move(name), ControlKind::KeyHook) {
    setVisible(false);
}

KeyHook::~KeyHook() { notifyDestroyed(); }

void KeyHook::deliver(int keyCode, int shift) {
    int k = keyCode;
    int s = shift;
    KeyEvent.raise(k, s);
    lastKeyCode_ = k;
}

}  // namespace forms
