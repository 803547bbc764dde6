#pragma once
// Up-down control: two arrows that step a position within a range.
//
// Events:
//  - Change(): raised after every change of Value: the user clicked an arrow
//    (userUp, userDown) or code set Value (setValue). Not raised when the
//    value stays as it was (code setting the current value, an arrow at the
//    end of the range).
//
// Range: Min and Max (defaults 0 and 10). Changing the range leaves Value as
// it is, even outside the new range, and raises nothing. Code setting Value
// takes it into the range (clamped, as the common control does with its
// position). An arrow steps by Increment (default 1) from Value towards Max
// (up) or Min (down) and stops at the end of the range; a value outside the
// range steps to the nearest end first. Min may exceed Max: up then moves
// towards Max all the same.

#include <forms/Control.h>

namespace forms {

class NQ_FORMS_EXPORT UpDown : public Control {
public:
    UpDown(Form& form, std::string name);
    ~UpDown() override;

    int min() const { return min_; }
    void setMin(int value);
    int max() const { return max_; }
    void setMax(int value);
    int value() const { return value_; }
    void setValue(int value);
    int increment() const { return increment_; }
    void setIncrement(int step);   // below 1: com::Error 380

    Event<> Change;

    void userUp();
    void userDown();

private:
    void step(bool up);
    bool change(int value);   // true when the value moved

    int min_ = 0;
    int max_ = 10;
    int value_ = 0;
    int increment_ = 1;
};

}  // namespace forms
