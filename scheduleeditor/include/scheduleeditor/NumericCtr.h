#pragma once
// The editor's small integer entry: a single-line text box with an up-down
// at its right edge. The text stays a whole number within the up-down's
// range, the up-down's position follows it, and every run of the text's
// change handling ends with Change.
//
// A composite control (forms::UserControl): txtValue and UpDown1 are
// controls of the same window whose container is this control; it lays them
// out in its own rectangle whenever it is resized. Their control names are
// "<name>.txtValue" and "<name>.UpDown1", so that a window holding several
// of these still finds each constituent by name.
//
// Events:
//  - Change(): after every run of the change handling of txtValue, which
//    runs on every change of its text (typed, put back by the handling
//    itself, written from the up-down's position, or set through Value).
//    A refused entry therefore raises Change twice: once for the run that
//    puts the last accepted text back, once for the refused run.
//
// Numbers: a text counts as numeric when it is ASCII digits with at most
// one "." among or after them (no sign, no blanks), so that a typed minus
// sign or blank never stays in the box; the "." test then refuses any
// decimal. The integer value of a numeric text is its whole part.
//
// Value: a text that is not numeric is ignored, like one outside the range.
//
// Design-time properties: "Min" (default 0) and "max" (default 10), read
// with names that ignore case; a value outside the 16-bit range raises
// com::Error 6 (overflow).

#include <forms/TextBox.h>
#include <forms/UpDown.h>
#include <forms/UserControl.h>

#include <cstdint>
#include <string>

namespace scheduleeditor {

inline constexpr long kErrOverflow = com::Error::kOverflow;

class NumericCtr : public forms::UserControl {
public:
    NumericCtr(forms::Form& form, std::string name, const forms::PropertyBag& design = {});
    ~NumericCtr() override;

    forms::TextBox txtValue;
    forms::UpDown UpDown1;

    std::int16_t Max() const;
    void Max(std::int16_t vNewValue);
    std::int16_t Min() const;
    void Min(std::int16_t vNewValue);
    bool Enabled() const;
    void Enabled(bool vNewValue);
    std::string Value() const;
    void Value(const std::string& vNewValue);

    forms::Event<> Change;

    // Stores the design-time properties, leaving out their defaults.
    void UserControl_WriteProperties(forms::PropertyBag& PropBag) const;

protected:
    void UserControl_Resize() override;

private:
    void UserControl_ReadProperties(const forms::PropertyBag& PropBag);
    void txtValue_Change();
    void UpDown1_Change();

    std::string mLastText;
};

}  // namespace scheduleeditor
