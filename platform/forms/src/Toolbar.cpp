#include "Errors.h"
#include "Keyed.h"

#include <forms/Form.h>
#include <forms/Guard.h>
#include <forms/Toolbar.h>

#include <algorithm>

namespace forms {

using errors::ElementNotFound;
using errors::KeyNotUnique;

// ---------------------------------------------------------------- ImageList

ImageList::ImageList(Form& form, std::string name) : Control(form, std::move(name), ControlKind::ImageList) {
    setVisible(false);
}

ImageList::~ImageList() { notifyDestroyed(); }

void ImageList::add(const std::string& key) {
    if (!key.empty() && exists(key)) KeyNotUnique();
    keys_.push_back(key);
    notify(Property::Items, count() - 1);
}

bool ImageList::exists(const std::string& key) const {
    return !key.empty() && std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void ImageList::clear() {
    keys_.clear();
    notify(Property::Items);
}

// ---------------------------------------------------------------- ToolbarButton

int ToolbarButton::index() const { return keyed::PositionOf(toolbar_->buttons_, this); }

void ToolbarButton::changed() { toolbar_->buttonChanged(*this); }

void ToolbarButton::setCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    changed();
}

void ToolbarButton::setToolTipText(std::string text) {
    if (toolTip_ == text) return;
    toolTip_ = std::move(text);
    changed();
}

void ToolbarButton::setImage(std::string imageKey) {
    toolbar_->checkImage(imageKey);
    if (image_ == imageKey) return;
    image_ = std::move(imageKey);
    changed();
}

void ToolbarButton::setTag(std::string tag) {
    if (tag_ == tag) return;
    tag_ = std::move(tag);
    changed();
}

void ToolbarButton::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    changed();
}

void ToolbarButton::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    changed();
}

void ToolbarButton::setStyle(ButtonStyle style) {
    if (style_ == style) return;
    style_ = style;
    changed();
}

// ---------------------------------------------------------------- Toolbar

Toolbar::Toolbar(Form& form, std::string name) : Control(form, std::move(name), ControlKind::Toolbar) {}

Toolbar::~Toolbar() { notifyDestroyed(); }

void Toolbar::setImageList(ImageList* list) {
    if (imageList_ == list) return;
    imageList_ = list;
    notify(Property::Binding);
}

void Toolbar::checkImage(const std::string& imageKey) const {
    if (!imageKey.empty() && imageList_ && !imageList_->exists(imageKey)) ElementNotFound();
}

ToolbarButton& Toolbar::add(int index, const std::string& key, const std::string& caption, ButtonStyle style,
                            const std::string& image) {
    keyed::CheckAdd(buttons_, index, key);
    checkImage(image);
    std::unique_ptr<ToolbarButton> button(new ToolbarButton(*this, key));
    button->caption_ = caption;
    button->style_ = style;
    button->image_ = image;
    ToolbarButton& ref = *button;
    const int at = keyed::Insert(buttons_, index, std::move(button));
    notify(Property::Items, at);
    return ref;
}

ToolbarButton& Toolbar::button(int index) const { return keyed::At(buttons_, index); }

ToolbarButton& Toolbar::button(const std::string& key) const {
    ToolbarButton* b = find(key);
    if (!b) ElementNotFound();
    return *b;
}

ToolbarButton* Toolbar::find(const std::string& key) const { return keyed::Find(buttons_, key); }

void Toolbar::remove(int index) {
    keyed::RemoveAt(buttons_, index);
    notify(Property::Items, index - 1);
}

void Toolbar::clear() {
    buttons_.clear();
    notify(Property::Items);
}

void Toolbar::buttonChanged(const ToolbarButton& button) { notify(Property::Item, button.index() - 1); }

void Toolbar::userClick(const std::string& key) { userClickButton(find(key)); }

void Toolbar::userClick(int index) {
    if (index >= 1 && index <= count()) userClickButton(buttons_[static_cast<size_t>(index - 1)].get());
}

void Toolbar::userClickButton(ToolbarButton* b) {
    if (!b || !userMayAct() || !b->enabled() || !b->visible() || b->isSeparator()) return;
    RunGuarded(&form(), [&] { ButtonClick.raise(*b); });
}

void Toolbar::controlRemoved(Control* gone) {
    Control::controlRemoved(gone);
    if (gone == imageList_) imageList_ = nullptr;
}

// ---------------------------------------------------------------- SuiteToolbar

SuiteToolbar::SuiteToolbar(Form& form, std::string name) : Control(form, std::move(name), ControlKind::SuiteToolbar) {
    setHeight(600);
}

SuiteToolbar::~SuiteToolbar() { notifyDestroyed(); }

void SuiteToolbar::setToolbar(Toolbar& toolbar) {
    toolbar_ = &toolbar;
    notify(Property::Binding);
    refresh();
}

void SuiteToolbar::setButtonStyle(long style) {
    if (buttonStyle_ == style) return;
    buttonStyle_ = style;
    notify(Property::Style);
}

void SuiteToolbar::setBusiness(com::ObjectPtr business) {
    business_ = std::move(business);
    notify(Property::Binding);
}

void SuiteToolbar::refresh() {
    std::vector<SuiteToolbarItem> items;
    if (toolbar_) {
        for (int i = 1; i <= toolbar_->count(); ++i) {
            const ToolbarButton& b = toolbar_->button(i);
            items.push_back(SuiteToolbarItem{b.key(), b.caption(), b.toolTipText(), b.image(), b.enabled(), b.visible(),
                                             b.isSeparator()});
        }
    }
    items_ = std::move(items);
    notify(Property::Items);
}

ImageList* SuiteToolbar::imageList() const { return toolbar_ ? toolbar_->imageList() : nullptr; }

void SuiteToolbar::userClick(const std::string& key) {
    if (!userMayAct() || !toolbar_ || key.empty()) return;
    auto shown = std::find_if(items_.begin(), items_.end(), [&](const SuiteToolbarItem& i) { return i.key == key; });
    if (shown == items_.end() || !shown->enabled || !shown->visible || shown->separator) return;
    ToolbarButton* b = toolbar_->find(key);
    if (!b) return;
    const std::string clicked = key;
    RunGuarded(&form(), [&] { ButtonClick.raise(*b, clicked); });
}

void SuiteToolbar::controlRemoved(Control* gone) {
    Control::controlRemoved(gone);
    if (gone == toolbar_) {
        toolbar_ = nullptr;
        items_.clear();
    }
}

}  // namespace forms
