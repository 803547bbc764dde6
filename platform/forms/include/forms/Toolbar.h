#pragma once
// Image list, toolbar and the suite's toolbar control bound to it.
//
// Images are named by key only; the renderer maps a key to an icon.
//
// ImageList events: none.
// Toolbar events:
//  - ButtonClick(button): the user clicked an enabled, visible button that
//    is not a separator (userClick). Code changing a button (caption,
//    enabled, image) raises nothing: the user cannot change those.
// SuiteToolbar events:
//  - ButtonClick(button, key): the user clicked a button as the suite's
//    toolbar shows it; the button is the bound toolbar's button of that key.
//    What the suite's toolbar shows is a copy taken when it is bound and at
//    every refresh(): a button disabled in the toolbar since the last
//    refresh still shows, and clicks, as enabled (the window's dispatcher
//    checks the toolbar's own state).
//
// Buttons are numbered from 1; a missing index throws com::Error 35600, a
// missing key 35601, a key used twice 35602. With an image list bound, an
// image key the list does not hold throws 35601.

#include <com/Variant.h>
#include <forms/Control.h>

#include <memory>
#include <string>
#include <vector>

namespace forms {

class NQ_FORMS_EXPORT ImageList : public Control {
public:
    ImageList(Form& form, std::string name);
    ~ImageList() override;

    void add(const std::string& key);   // a key used twice: 35602
    bool exists(const std::string& key) const;
    int count() const { return static_cast<int>(keys_.size()); }
    const std::vector<std::string>& keys() const { return keys_; }
    void clear();

private:
    std::vector<std::string> keys_;
};

enum class ButtonStyle { Default = 0, Check = 1, ButtonGroup = 2, Separator = 3, Placeholder = 4, Dropdown = 5 };

class Toolbar;

class NQ_FORMS_EXPORT ToolbarButton {
public:
    Toolbar& toolbar() const { return *toolbar_; }
    const std::string& key() const { return key_; }
    int index() const;   // 1-based
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    const std::string& toolTipText() const { return toolTip_; }
    void setToolTipText(std::string text);
    const std::string& image() const { return image_; }
    void setImage(std::string imageKey);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    ButtonStyle style() const { return style_; }
    void setStyle(ButtonStyle style);
    bool isSeparator() const { return style_ == ButtonStyle::Separator; }

private:
    friend class Toolbar;
    ToolbarButton(Toolbar& toolbar, std::string key) : toolbar_(&toolbar), key_(std::move(key)) {}
    void changed();

    Toolbar* toolbar_;
    std::string key_;
    std::string caption_;
    std::string toolTip_;
    std::string image_;
    std::string tag_;
    bool enabled_ = true;
    bool visible_ = true;
    ButtonStyle style_ = ButtonStyle::Default;
};

class NQ_FORMS_EXPORT Toolbar : public Control {
public:
    Toolbar(Form& form, std::string name);
    ~Toolbar() override;

    ImageList* imageList() const { return imageList_; }
    void setImageList(ImageList* list);

    // index 0 appends; otherwise the button is inserted at that position.
    ToolbarButton& add(int index = 0, const std::string& key = {}, const std::string& caption = {},
                       ButtonStyle style = ButtonStyle::Default, const std::string& image = {});
    ToolbarButton& button(int index) const;
    ToolbarButton& button(const std::string& key) const;
    ToolbarButton* find(const std::string& key) const;   // null when missing
    int count() const { return static_cast<int>(buttons_.size()); }
    void remove(int index);
    void clear();

    Event<ToolbarButton&> ButtonClick;

    void userClick(const std::string& key);
    void userClick(int index);

private:
    friend class ToolbarButton;
    void buttonChanged(const ToolbarButton& button);
    void userClickButton(ToolbarButton* button);
    void checkImage(const std::string& imageKey) const;
    void controlRemoved(Control* gone) override;

    ImageList* imageList_ = nullptr;
    std::vector<std::unique_ptr<ToolbarButton>> buttons_;
};

// One button as the suite's toolbar shows it.
struct SuiteToolbarItem {
    std::string key;
    std::string caption;
    std::string toolTipText;
    std::string image;
    bool enabled = true;
    bool visible = true;
    bool separator = false;
};

class NQ_FORMS_EXPORT SuiteToolbar : public Control {
public:
    SuiteToolbar(Form& form, std::string name);
    ~SuiteToolbar() override;

    // Binds the toolbar whose buttons this control shows, and draws them.
    void setToolbar(Toolbar& toolbar);
    Toolbar* toolbar() const { return toolbar_; }
    // The display mode number the window passes at binding (0: the
    // standard band of images with captions below).
    long buttonStyle() const { return buttonStyle_; }
    void setButtonStyle(long style);
    // The portal object, when the window runs inside the portal.
    const com::ObjectPtr& business() const { return business_; }
    void setBusiness(com::ObjectPtr business);

    // Redraws from the bound toolbar.
    void refresh();
    const std::vector<SuiteToolbarItem>& items() const { return items_; }
    ImageList* imageList() const;

    Event<ToolbarButton&, const std::string&> ButtonClick;

    void userClick(const std::string& key);

private:
    void controlRemoved(Control* gone) override;

    Toolbar* toolbar_ = nullptr;
    long buttonStyle_ = 0;
    com::ObjectPtr business_;
    std::vector<SuiteToolbarItem> items_;
};

}  // namespace forms
