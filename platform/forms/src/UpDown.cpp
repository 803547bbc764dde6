#include "Errors.h"

#include <forms/Form.h>
#include <forms/Guard.h>
#include <forms/UpDown.h>

#include <algorithm>

namespace forms {

UpDown::UpDown(Form& form, std::string name) : Control(form, std::move(name), ControlKind::UpDown) {
    move(left(), top(), 255, 285);
}

UpDown::~UpDown() { notifyDestroyed(); }

void UpDown::setMin(int value) {
    if (min_ == value) return;
    min_ = value;
    notify(Property::Style);
}

void UpDown::setMax(int value) {
    if (max_ == value) return;
    max_ = value;
    notify(Property::Style);
}

void UpDown::setIncrement(int step) {
    if (step < 1) errors::InvalidPropertyValue();
    increment_ = step;
}

bool UpDown::change(int value) {
    const int lo = std::min(min_, max_);
    const int hi = std::max(min_, max_);
    value = std::clamp(value, lo, hi);
    if (value == value_) return false;
    value_ = value;
    notify(Property::Caption);
    return true;
}

void UpDown::setValue(int value) {
    if (change(value)) Change.raise();
}

void UpDown::step(bool up) {
    const bool rising = min_ <= max_;
    // Up goes towards Max, whichever way the range runs.
    const long long delta = (up == rising) ? increment_ : -static_cast<long long>(increment_);
    const int lo = std::min(min_, max_);
    const int hi = std::max(min_, max_);
    long long next = static_cast<long long>(value_) + delta;
    if (value_ < lo || value_ > hi) next = up == rising ? (value_ < lo ? lo : hi) : (value_ > hi ? hi : lo);
    next = std::clamp<long long>(next, lo, hi);
    const int target = static_cast<int>(next);
    if (target == value_) return;
    RunGuarded(&form(), [&] {
        if (change(target)) Change.raise();
    });
}

void UpDown::userUp() {
    if (userMayAct()) step(true);
}

void UpDown::userDown() {
    if (userMayAct()) step(false);
}

}  // namespace forms
