#include <forms/UserControl.h>

#include <com/Text.h>

#include <algorithm>
#include <cctype>

namespace forms {

namespace {
bool SameValue(const com::Variant& a, const com::Variant& b) {
    using T = com::Variant::Type;
    auto number = [](const com::Variant& v) { return v.type() == T::Int32 || v.type() == T::Int64 || v.type() == T::Double; };
    if (number(a) && number(b)) return a.toDouble() == b.toDouble();
    return a == b;
}
}  // namespace

com::Variant PropertyBag::ReadProperty(const std::string& name, const com::Variant& defaultValue) const {
    auto it = entries_.find(com::LowerAscii(name));
    return it == entries_.end() ? defaultValue : it->second.value;
}

void PropertyBag::WriteProperty(const std::string& name, const com::Variant& value, const com::Variant& defaultValue) {
    const std::string key = com::LowerAscii(name);
    if (!defaultValue.isEmpty() && SameValue(value, defaultValue)) {
        entries_.erase(key);
        return;
    }
    entries_[key] = Entry{name, value};
}

bool PropertyBag::contains(const std::string& name) const { return entries_.count(com::LowerAscii(name)) != 0; }

std::vector<std::string> PropertyBag::names() const {
    std::vector<std::string> out;
    for (const auto& [key, e] : entries_) out.push_back(e.name);
    return out;
}

UserControl::UserControl(Form& form, std::string name) : Control(form, std::move(name), ControlKind::UserControl) {
    addListener(&watch_);
}

UserControl::~UserControl() { notifyDestroyed(); }

void UserControl::PropertyChanged(const std::string& propertyName) {
    if (std::find(changed_.begin(), changed_.end(), propertyName) == changed_.end()) changed_.push_back(propertyName);
}

void UserControl::GeometryWatch::changed(Element& source, const Change& change) {
    (void)source;
    if (change.property == Property::Geometry) owner_.UserControl_Resize();
}

}  // namespace forms
