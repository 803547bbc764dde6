#pragma once
// Menu items and the popup-menu manager.
//
// A top-level item without a parent is a menu of the menu bar while it is
// visible; an invisible top-level item with children is a popup menu (shown
// only through the popup-menu manager). A caption "-" makes a separator.
// Shortcut texts are displayed only: the keys themselves reach the window
// through its key hook, never as toolkit shortcuts.
//
// MenuItem events:
//  - Click: the user chose the item (userClick) while it, its parents and
//    the window are enabled and it is visible. Code never raises it.
// PopupMenuManager events:
//  - Click(itemName): the user chose an item of a popup menu that code
//    opened with showPopupMenu. It is raised instead of the item's own
//    Click (never both), before showPopupMenu returns.

#include <forms/Control.h>

#include <string>
#include <vector>

namespace forms {

class NQ_FORMS_EXPORT MenuItem : public Control {
public:
    MenuItem(Form& form, std::string name, std::string caption);        // top level
    MenuItem(MenuItem& parent, std::string name, std::string caption);  // below parent
    ~MenuItem() override;

    MenuItem* parentItem() const { return parent_; }
    const std::vector<MenuItem*>& children() const { return children_; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    const std::string& shortcutText() const { return shortcut_; }
    void setShortcutText(std::string text);
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    bool isSeparator() const { return caption_ == "-"; }
    // Enabled here and in every parent.
    bool effectivelyEnabled() const;

    Event<> Click;

    void userClick();

private:
    MenuItem* parent_ = nullptr;
    std::vector<MenuItem*> children_;
    std::string caption_;
    std::string shortcut_;
    bool checked_ = false;
};

class NQ_FORMS_EXPORT PopupMenuManager : public Control {
public:
    PopupMenuManager(Form& form, std::string name);
    ~PopupMenuManager() override;

    // Binds the window whose menu items the manager addresses.
    void bindForm(Form& window);
    Form* boundForm() const { return bound_; }

    // Captions by item name. Unbound: com::Error 91; no such item: 35601.
    void setMenuCaption(const std::string& itemName, const std::string& caption);
    std::string menuCaption(const std::string& itemName) const;

    // Shows the popup menu of that name at (x, y), twips in relativeTo's
    // coordinates (the bound window's inner area when null), through the
    // WindowSystem. Returns after the Click handler of the chosen item ran,
    // with the item's name ("" when the user chose nothing).
    std::string showPopupMenu(const std::string& menuName, float x, float y, Control* relativeTo = nullptr);

    Event<const std::string&> Click;

private:
    MenuItem& item(const std::string& itemName) const;
    Form* bound_ = nullptr;
};

}  // namespace forms
