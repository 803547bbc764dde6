#include "Errors.h"

#include <forms/Form.h>
#include <forms/Guard.h>
#include <forms/Menu.h>
#include <forms/WindowSystem.h>

#include <algorithm>
#include <cmath>

namespace forms {

MenuItem::MenuItem(Form& form, std::string name, std::string caption)
    : Control(form, std::move(name), ControlKind::MenuItem), caption_(std::move(caption)) {}

MenuItem::MenuItem(MenuItem& parent, std::string name, std::string caption)
    : Control(parent.form(), std::move(name), ControlKind::MenuItem), parent_(&parent), caption_(std::move(caption)) {
    parent.children_.push_back(this);
    parent.notify(Property::Items, static_cast<int>(parent.children_.size()) - 1);
}

MenuItem::~MenuItem() {
    notifyDestroyed();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_->notify(Property::Items);
    }
    for (MenuItem* child : children_) child->parent_ = nullptr;
}

void MenuItem::setCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    notify(Property::Caption);
}

void MenuItem::setShortcutText(std::string text) {
    if (shortcut_ == text) return;
    shortcut_ = std::move(text);
    notify(Property::Caption);
}

void MenuItem::setChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    notify(Property::Style);
}

bool MenuItem::effectivelyEnabled() const {
    for (const MenuItem* m = this; m; m = m->parent_) {
        if (!m->enabled()) return false;
    }
    return true;
}

void MenuItem::userClick() {
    const Form& f = form();
    if (!f.isLoaded() || !f.visible() || !f.enabled()) return;
    if (!visible() || !effectivelyEnabled() || isSeparator()) return;
    RunGuarded(&form(), [&] { Click.raise(); });
}

// ---------------------------------------------------------------- PopupMenuManager

PopupMenuManager::PopupMenuManager(Form& form, std::string name)
    : Control(form, std::move(name), ControlKind::PopupMenuManager) {
    setVisible(false);
}

PopupMenuManager::~PopupMenuManager() { notifyDestroyed(); }

void PopupMenuManager::bindForm(Form& window) {
    bound_ = &window;
    notify(Property::Binding);
}

MenuItem& PopupMenuManager::item(const std::string& itemName) const {
    if (!bound_) errors::ObjectNotSet();
    MenuItem* m = bound_->findMenuItem(itemName);
    if (!m) errors::ElementNotFound();
    return *m;
}

void PopupMenuManager::setMenuCaption(const std::string& itemName, const std::string& caption) {
    item(itemName).setCaption(caption);
}

std::string PopupMenuManager::menuCaption(const std::string& itemName) const { return item(itemName).caption(); }

std::string PopupMenuManager::showPopupMenu(const std::string& menuName, float x, float y, Control* relativeTo) {
    MenuItem& menu = item(menuName);
    double fx = x;
    double fy = y;
    if (relativeTo) {
        fx += relativeTo->windowLeft();
        fy += relativeTo->windowTop();
    }
    MenuItem* chosen = CurrentWindowSystem().popupMenu(*bound_, menu, static_cast<int>(std::lround(fx)),
                                                       static_cast<int>(std::lround(fy)));
    if (!chosen) return {};
    bool inside = false;
    for (const MenuItem* m = chosen->parentItem(); m; m = m->parentItem()) {
        if (m == &menu) inside = true;
    }
    if (!inside || !chosen->visible() || !chosen->effectivelyEnabled() || chosen->isSeparator()) return {};
    const std::string name = chosen->name();
    Click.raise(name);
    return name;
}

}  // namespace forms
