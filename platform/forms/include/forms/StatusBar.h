#pragma once
// Status bar with panels, numbered from 1. A new status bar has no panel.
//
// Events: none (the user cannot change a panel).

#include <forms/Control.h>

#include <memory>
#include <string>
#include <vector>

namespace forms {

class StatusBar;

enum class PanelStyle { Text = 0, Caps = 1, Num = 2, Ins = 3, Scroll = 4, Time = 5, Date = 6 };

class NQ_FORMS_EXPORT Panel {
public:
    StatusBar& statusBar() const { return *bar_; }
    const std::string& key() const { return key_; }
    int index() const;
    const std::string& text() const { return text_; }
    void setText(std::string text);
    int width() const { return width_; }
    void setWidth(int twips);   // negative: com::Error 380
    PanelStyle style() const { return style_; }
    void setStyle(PanelStyle style);

private:
    friend class StatusBar;
    Panel(StatusBar& bar, std::string key) : bar_(&bar), key_(std::move(key)) {}
    void changed();

    StatusBar* bar_;
    std::string key_;
    std::string text_;
    int width_ = 1440;
    PanelStyle style_ = PanelStyle::Text;
};

class NQ_FORMS_EXPORT StatusBar : public Control {
public:
    StatusBar(Form& form, std::string name);   // docked at the bottom
    ~StatusBar() override;

    // index 0 appends; otherwise the panel is inserted at that position
    // (35600 beyond count + 1). A key used twice: 35602.
    Panel& add(int index = 0, const std::string& key = {}, const std::string& text = {},
               PanelStyle style = PanelStyle::Text);
    Panel& panel(int index) const;               // 35600
    Panel& panel(const std::string& key) const;  // 35601
    int count() const { return static_cast<int>(panels_.size()); }
    void remove(int index);
    void clear();

private:
    friend class Panel;
    void panelChanged(const Panel& panel);
    std::vector<std::unique_ptr<Panel>> panels_;
};

}  // namespace forms
