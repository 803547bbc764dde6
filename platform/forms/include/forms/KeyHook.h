#pragma once
// The suite's key hook: reports the keys its window receives.
//
// Events:
//  - KeyEvent(keyCode, shift): a key the user released in the window
//    (Form::userKeyUp) or that code sent (Form::SendKey), while the window
//    and the hook are enabled. Both arguments by reference: the handler may
//    change them (a hot key consumed sets the key code to 0).
// A window with a key hook gets its keys through the hook only.

#include <forms/Control.h>

namespace forms {

class NQ_FORMS_EXPORT KeyHook : public Control {
public:
    KeyHook(Form& form, std::string name);
    ~KeyHook() override;

    Event<int&, int&> KeyEvent;

    // The last key as the handlers left it (key code 0 after a consumed key).
    int lastKeyCode() const { return lastKeyCode_; }

private:
    friend class Form;
    void deliver(int keyCode, int shift);
    int lastKeyCode_ = 0;
};

}  // namespace forms
