#include "Errors.h"
#include "Keyed.h"

#include <forms/StatusBar.h>

namespace forms {

int Panel::index() const { return keyed::PositionOf(bar_->panels_, this); }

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
    keyed::CheckAdd(panels_, index, key);
    std::unique_ptr<Panel> panel(new Panel(*this, key));
    panel->text_ = text;
    panel->style_ = style;
    Panel& ref = *panel;
    const int at = keyed::Insert(panels_, index, std::move(panel));
    notify(Property::Items, at);
    return ref;
}

Panel& StatusBar::panel(int index) const { return keyed::At(panels_, index); }

Panel& StatusBar::panel(const std::string& key) const {
    Panel* p = keyed::Find(panels_, key);
    if (!p) errors::ElementNotFound();
    return *p;
}

void StatusBar::remove(int index) {
    keyed::RemoveAt(panels_, index);
    notify(Property::Items, index - 1);
}

void StatusBar::clear() {
    panels_.clear();
    notify(Property::Items);
}

void StatusBar::panelChanged(const Panel& panel) { notify(Property::Item, panel.index() - 1); }

}  // namespace forms
