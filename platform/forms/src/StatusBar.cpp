#include "Errors.h"

#include <forms/StatusBar.h>

namespace forms {

int Panel::index() const {
    const auto& list = bar_->panels_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i) + 1;
    }
    return 0;
}

void Panel::changed() { bar_->panelChanged(*this); }

void Panel::setText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    changed();
}

void Panel::setWidth(int twips) {
    errors::CheckNotNegative(twips);
    if (width_ == twips) return;
    width_ = twips;
    changed();
}

void Panel::setStyle(PanelStyle style) {
    if (style_ == style) return;
    style_ = style;
    changed();
}

StatusBar::StatusBar(Form& form, std::string name) : Control(form, std::move(name), ControlKind::StatusBar) {
    setHeight(345);
    setAlign(Align::Bottom);
}

StatusBar::~StatusBar() { notifyDestroyed(); }

Panel& StatusBar::add(int index, const std::string& key, const std::string& text, PanelStyle style) {
    if (index < 0 || index > count() + 1) errors::IndexOutOfBounds();
    if (!key.empty()) {
        for (const auto& p : panels_) {
            if (p->key() == key) errors::KeyNotUnique();
        }
    }
    std::unique_ptr<Panel> panel(new Panel(*this, key));
    panel->text_ = text;
    panel->style_ = style;
    Panel& ref = *panel;
    const int at = index == 0 ? count() : index - 1;
    panels_.insert(panels_.begin() + at, std::move(panel));
    notify(Property::Items, at);
    return ref;
}

Panel& StatusBar::panel(int index) const {
    if (index < 1 || index > count()) errors::IndexOutOfBounds();
    return *panels_[static_cast<size_t>(index - 1)];
}

Panel& StatusBar::panel(const std::string& key) const {
    if (!key.empty()) {
        for (const auto& p : panels_) {
            if (p->key() == key) return *p;
        }
    }
    errors::ElementNotFound();
}

void StatusBar::remove(int index) {
    if (index < 1 || index > count()) errors::IndexOutOfBounds();
    panels_.erase(panels_.begin() + (index - 1));
    notify(Property::Items, index - 1);
}

void StatusBar::clear() {
    panels_.clear();
    notify(Property::Items);
}

void StatusBar::panelChanged(const Panel& panel) { notify(Property::Item, panel.index() - 1); }

}  // namespace forms
