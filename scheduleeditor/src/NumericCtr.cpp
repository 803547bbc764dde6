#include <scheduleeditor/NumericCtr.h>

#include <com/Error.h>

#include <algorithm>
#include <limits>

namespace scheduleeditor {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one "." (see the header for why no sign or blanks).
bool IsNumeric(const std::string& text) {
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// The whole part of a numeric text; saturates far beyond any 16-bit range.
long long IntegerValue(const std::string& text) {
    constexpr long long kCap = 1'000'000'000'000LL;
    long long v = 0;
    for (char c : text) {
        if (!IsDigit(c)) break;
        v = std::min(kCap, v * 10 + (c - '0'));
    }
    return v;
}

std::int16_t ToInteger(const com::Variant& v) {
    const long n = v.toLong();
    if (n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max())
        throw com::Error(kErrOverflow, "Overflow");
    return static_cast<std::int16_t>(n);
}

}  // namespace

NumericCtr::NumericCtr(forms::Form& form, std::string name, const forms::PropertyBag& design)
    : UserControl(form, name), txtValue(form, name + ".txtValue"), UpDown1(form, name + ".UpDown1") {
    txtValue.setContainer(this);
    UpDown1.setContainer(this);
    txtValue.Change = [this] { txtValue_Change(); };
    UpDown1.Change = [this] { UpDown1_Change(); };
    UserControl_Resize();
    // The first run of the change handling: "0" under the up-down's own
    // range, before the stored range replaces it without a new test.
    txtValue.setText(std::to_string(UpDown1.min()));
    UserControl_ReadProperties(design);
}

NumericCtr::~NumericCtr() { notifyDestroyed(); }

std::int16_t NumericCtr::Max() const { return static_cast<std::int16_t>(UpDown1.max()); }

void NumericCtr::Max(std::int16_t vNewValue) {
    UpDown1.setMax(vNewValue);
    PropertyChanged("Max");
}

std::int16_t NumericCtr::Min() const { return static_cast<std::int16_t>(UpDown1.min()); }

void NumericCtr::Min(std::int16_t vNewValue) {
    UpDown1.setMin(vNewValue);
    PropertyChanged("Min");
}

bool NumericCtr::Enabled() const { return txtValue.enabled(); }

void NumericCtr::Enabled(bool vNewValue) {
    txtValue.setEnabled(vNewValue);
    UpDown1.setEnabled(vNewValue);
}

std::string NumericCtr::Value() const { return txtValue.text(); }

void NumericCtr::Value(const std::string& vNewValue) {
    if (!IsNumeric(vNewValue)) return;
    const long long v = IntegerValue(vNewValue);
    if (v < Min() || v > Max()) return;
    txtValue.setText(vNewValue);
    UpDown1.setValue(static_cast<int>(v));
}

void NumericCtr::UserControl_ReadProperties(const forms::PropertyBag& PropBag) {
    UpDown1.setMin(ToInteger(PropBag.ReadProperty("Min", 0)));
    UpDown1.setMax(ToInteger(PropBag.ReadProperty("max", 10)));
}

void NumericCtr::UserControl_WriteProperties(forms::PropertyBag& PropBag) const {
    PropBag.WriteProperty("Min", static_cast<int>(Min()), 0);
    PropBag.WriteProperty("max", static_cast<int>(Max()), 10);
}

void NumericCtr::UserControl_Resize() {
    txtValue.move(0, 0, width(), height());
    // A control lower than the up-down's margins gets a flat up-down rather
    // than a refused size.
    UpDown1.move(txtValue.width() - UpDown1.width() - 10, txtValue.top() + 30, UpDown1.width(),
                 std::max(0, txtValue.height() - 60));
}

// Each step reads the box's current text: a step that puts mLastText back
// has already run the whole handling for it (nested), and the later steps
// then pass that text.
void NumericCtr::txtValue_Change() {
    if (!IsNumeric(txtValue.text())) txtValue.setText(mLastText);
    if (txtValue.text().find('.') != std::string::npos) txtValue.setText(mLastText);
    if (forms::CharacterCount(txtValue.text()) > forms::CharacterCount(std::to_string(Max())))
        txtValue.setText(mLastText);
    const long long v = IntegerValue(txtValue.text());
    if (v < Min() || v > Max()) txtValue.setText(mLastText);
    mLastText = txtValue.text();
    UpDown1.setValue(static_cast<int>(IntegerValue(txtValue.text())));
    Change.raise();
}

void NumericCtr::UpDown1_Change() { txtValue.setText(std::to_string(UpDown1.value())); }

}  // namespace scheduleeditor
