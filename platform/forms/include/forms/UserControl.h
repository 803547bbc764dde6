#pragma once
// A composite control: a borderless area of its window that holds
// constituent controls. The constituents are ordinary controls of the same
// window whose container is the composite, so that their geometry is
// relative to it and renderers place them inside it; the composite itself
// shows nothing. A derived class lays them out in UserControl_Resize, which
// runs after every change of its geometry.
//
// Events: none of its own; the derived class declares what it raises.
//
// Design-time properties: the window's stored design hands a PropertyBag to
// the composite when it is created (read back with names that ignore case);
// WriteProperties fills a bag, leaving out values equal to their default.
// PropertyChanged records that a property changed since the design was read,
// so that a designer knows to store it again.

#include <com/Variant.h>
#include <forms/Control.h>

#include <map>
#include <string>
#include <vector>

namespace forms {

class NQ_FORMS_EXPORT PropertyBag {
public:
    // The value stored under name (case ignored), else defaultValue.
    com::Variant ReadProperty(const std::string& name, const com::Variant& defaultValue = {}) const;
    // Stores value under name unless it equals defaultValue (then removes it).
    void WriteProperty(const std::string& name, const com::Variant& value, const com::Variant& defaultValue = {});
    bool contains(const std::string& name) const;
    // The stored names as written, in order of their lower-case forms.
    std::vector<std::string> names() const;

private:
    struct Entry {
        std::string name;
        com::Variant value;
    };
    std::map<std::string, Entry> entries_;   // by lower-case name
};

class NQ_FORMS_EXPORT UserControl : public Control {
public:
    UserControl(Form& form, std::string name);
    ~UserControl() override;

    // Names passed to PropertyChanged, in order, each once.
    const std::vector<std::string>& changedProperties() const { return changed_; }

protected:
    virtual void UserControl_Resize() {}
    void PropertyChanged(const std::string& propertyName);

private:
    class GeometryWatch : public Listener {
    public:
        explicit GeometryWatch(UserControl& owner) : owner_(owner) {}
        void changed(Element& source, const Change& change) override;

    private:
        UserControl& owner_;
    };

    GeometryWatch watch_{*this};
    std::vector<std::string> changed_;
};

}  // namespace forms
