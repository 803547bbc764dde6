// The toolbar and the suite's toolbar: a QToolBar each, one action per button.
#include "Views.h"

#include <qtui/Appearance.h>

#include <forms/Toolbar.h>

#include <QAction>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace qtui {

namespace {

// One button as drawn, whichever control it comes from.
struct Entry {
    std::string key;
    std::string caption;
    std::string toolTip;
    std::string image;
    bool enabled = true;
    bool visible = true;
    bool separator = false;
};

class ToolbarViewBase : public ControlView {
public:
    ToolbarViewBase(FormWindow& window, forms::Control& control) : ControlView(window, control) {
        bar_ = new QToolBar(window.client());
        bar_->setMovable(false);
        bar_->setFloatable(false);
        bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar_->setIconSize(QSize(24, 24));
        bar_->setContextMenuPolicy(Qt::PreventContextMenu);
        setWidget(bar_);
    }

    // The search is linear and the first match wins if two buttons share a key. An unknown key
    // gives null. The test of actions_[i] passes over an action that has been deleted, whose
    // QPointer then reads as null.
    QWidget* toolButton(const std::string& key) const override {
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] == key && actions_[i]) return bar_->widgetForAction(actions_[i]);
        }
        return nullptr;
    }

    void imagesChanged() override { refresh(); }

protected:
    // The band's height decides the images' size: captions stay readable
    // below them (a 600-twip band, 40 pixels, gets 16-pixel images).
    void fitIcons() {
        // The images get what the band leaves after one line of caption and ten pixels of padding,
        // rounded down to a fixed size. With a 14-pixel font, a 40-pixel band leaves 16 and gets
        // 16, a 50-pixel band leaves 26 and gets 24. Anything less than 24, even a negative rest,
        // still gives 16.
        if (!control_) return;
        const int text = bar_->fontMetrics().height();
        const int room = Px(control_->height()) - text - 10;
        const int size = room >= 32 ? 32 : room >= 24 ? 24 : 16;
        if (bar_->iconSize().height() != size) bar_->setIconSize(QSize(size, size));
    }

    // The position in this vector becomes the position in actions_ and the index passed to
    // clicked(). Hidden buttons and separators must therefore be listed too, or later clicks would
    // reach the wrong button.
    virtual std::vector<Entry> entries() const = 0;
    virtual bool hasImages() const = 0;
    virtual void clicked(size_t index) = 0;

    // entries() dereferences the control, so the null test has to come first: a view outlives its
    // control for a while after the Destroyed change.
    void refresh() override {
        if (!control_) return;
        fitIcons();
        apply(entries());
    }

    const std::vector<std::string>& keys() const { return keys_; }

private:
    // Updates the actions in place where the kind (button or separator)
    // still matches, so that a refresh from inside a click handler does not
    // delete the button being clicked.
    void apply(const std::vector<Entry>& want) {
        // Counts the leading run of reusable actions. If the bar shows button, button and the
        // model now wants button, separator, button, keep ends at 1: the second action goes and
        // two new ones are made.
        size_t keep = 0;
        while (keep < want.size() && keep < actions_.size() && actions_[keep] &&
               actions_[keep]->isSeparator() == want[keep].separator) {
            ++keep;
        }
        // removeAction takes the button off the bar at once, while deleteLater leaves the object
        // alive until control returns to the event loop, since its triggered signal may still be
        // running.
        for (size_t i = keep; i < actions_.size(); ++i) {
            if (!actions_[i]) continue;
            bar_->removeAction(actions_[i]);
            actions_[i]->deleteLater();
        }
        actions_.resize(keep);
        keys_.resize(keep);
        for (size_t i = keep; i < want.size(); ++i) {
            QAction* a = new QAction(bar_);
            a->setSeparator(want[i].separator);
            // The index is looked up at the click. An action already dropped from actions_ but not
            // yet deleted is not found, so its click is ignored.
            QObject::connect(a, &QAction::triggered, bar_, [this, a] {
                auto it = std::find(actions_.begin(), actions_.end(), a);
                if (it != actions_.end()) clicked(static_cast<size_t>(it - actions_.begin()));
            });
            bar_->addAction(a);
            actions_.push_back(a);
            keys_.push_back({});
        }
        // Reused and new actions get their contents in the same pass. Without an image list the
        // icon is set to an empty one, which also clears an image left from before.
        const bool images = hasImages();
        for (size_t i = 0; i < want.size(); ++i) {
            QAction* a = actions_[i];
            const Entry& e = want[i];
            keys_[i] = e.key;
            a->setText(ToQString(e.caption));
            // Doubled ampersands: the button binds no mnemonic of its own.
            a->setIconText(LabelText(e.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
            a->setToolTip(ToQString(e.toolTip));
            a->setIcon(images ? IconForKey(e.image) : QIcon());
            a->setEnabled(e.enabled);
            a->setVisible(e.visible);
            // The bar's widget for an action exists only once the action has been added. The name
            // is set on each refresh because a reused action can now stand for another key.
            if (QWidget* w = bar_->widgetForAction(a)) w->setObjectName(ToQString(e.key));
        }
    }

    QToolBar* bar_;
    // Runs parallel to keys_: index i in both is entry i of the last refresh.
    std::vector<QPointer<QAction>> actions_;
    std::vector<std::string> keys_;
};

class ToolbarView : public ToolbarViewBase {
public:
    using ToolbarViewBase::ToolbarViewBase;

protected:
    forms::Toolbar& toolbar() const { return static_cast<forms::Toolbar&>(*control_); }

    std::vector<Entry> entries() const override {
        std::vector<Entry> out;
        // The model numbers its buttons from 1, while the entries count from 0. clicked() adds the
        // 1 back, so the first action reports button 1.
        for (int i = 1; i <= toolbar().count(); ++i) {
            const forms::ToolbarButton& b = toolbar().button(i);
            out.push_back(Entry{b.key(), b.caption(), b.toolTipText(), b.image(), b.enabled(), b.visible(), b.isSeparator()});
        }
        return out;
    }
    bool hasImages() const override { return toolbar().imageList() != nullptr; }
    void clicked(size_t index) override {
        if (control_) toolbar().userClick(static_cast<int>(index) + 1);
    }
    // A new height needs only new image sizes, so Geometry leaves the actions alone.
    void update(const forms::Change& change) override {
        switch (change.property) {
            case forms::Property::Items:
            case forms::Property::Item:
            case forms::Property::Binding: refresh(); break;
            case forms::Property::Geometry: fitIcons(); break;
            default: break;
        }
    }
};

class SuiteToolbarView : public ToolbarViewBase {
public:
    using ToolbarViewBase::ToolbarViewBase;

protected:
    forms::SuiteToolbar& toolbar() const { return static_cast<forms::SuiteToolbar&>(*control_); }

    std::vector<Entry> entries() const override {
        std::vector<Entry> out;
        for (const forms::SuiteToolbarItem& i : toolbar().items())
            out.push_back(Entry{i.key, i.caption, i.toolTipText, i.image, i.enabled, i.visible, i.separator});
        return out;
    }
    bool hasImages() const override { return toolbar().imageList() != nullptr; }
    void clicked(size_t index) override {
        if (!control_ || index >= keys().size()) return;
        // Copied, not referenced: the click can run a handler that refreshes this toolbar, and
        // apply() then overwrites or shrinks keys_ while the call is still under way.
        const std::string key = keys()[index];
        toolbar().userClick(key);
    }
    // What it shows changes only at binding and refresh (Items).
    void update(const forms::Change& change) override {
        switch (change.property) {
            case forms::Property::Items:
            case forms::Property::Binding:
            case forms::Property::Style: refresh(); break;
            case forms::Property::Geometry: fitIcons(); break;
            default: break;
        }
    }
};

}  // namespace

// Any kind other than SuiteToolbar gets a ToolbarView, whose toolbar() casts without a check, so
// callers must pass one of the two toolbar kinds.
std::unique_ptr<ControlView> MakeToolbarView(FormWindow& window, forms::Control& control) {
    if (control.kind() == forms::ControlKind::SuiteToolbar) return std::make_unique<SuiteToolbarView>(window, control);
    return std::make_unique<ToolbarView>(window, control);
}

}  // namespace qtui
