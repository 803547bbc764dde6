#pragma once
// One window of the forms layer rendered with Qt widgets.
//
// The window listens to its form and every control: a model change updates
// the widget at once (menu bar structure on the next turn of the event loop,
// or at flush()). The user's input goes back through the models' user...
// entry points, so that the models raise their events:
//  - the close box: Form::userClose (the window stays when the unload is
//    cancelled); a resize of the client area: Form::userResize; maximise and
//    minimise: Form::userWindowState; activation: Form::userActivate;
//  - every pressed key of the window (not auto-repeats): Form::userKeyDown
//    once, before the widget sees it (so before Qt moves the focus on Tab);
//  - every released key of the window (not auto-repeats): Form::userKeyUp
//    once, which the form hands to its key hook; no key is bound as a Qt
//    shortcut, menu shortcuts are displayed only;
//  - the focus: a widget of a control that gets the focus, Form::userFocus;
//    the model's focus set by code moves the widget's;
//  - clicks, mouse buttons and moves, selections and expansions of the
//    controls: the control's user... members.
// While the form is disabled (a modal window over it) its input is dropped
// without greying the window, as the platform does.
//
// Geometry: twips at 15 a pixel; the client widget is the form's inner area,
// below the menu bar. The suite's caption bar shows its text in the window's
// title (over the form's caption).

#include <forms/Form.h>
#include <nq_qt_export.h>

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QEvent;
class QMenu;
class QMenuBar;

namespace forms {
class MenuItem;
}

namespace qtui {

class ControlView;

class NQ_QT_EXPORT FormWindow : public QWidget, private forms::Listener {
public:
    explicit FormWindow(forms::Form& form, QWidget* parent = nullptr);
    ~FormWindow() override;

    // The window showing this form, or null.
    static FormWindow* Find(const forms::Form& form);

    forms::Form* form() const { return form_; }
    QWidget* client() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }

    // The widget of a control (null for controls without one: image lists,
    // key hooks, menu items, the popup-menu manager).
    QWidget* widgetFor(const forms::Control& control) const;
    QWidget* widgetFor(const std::string& controlName) const;
    // The tool button of a toolbar's or the suite's toolbar's button.
    QWidget* toolButton(const forms::Control& toolbar, const std::string& key) const;
    // The action of a menu item in the menu bar (null when not shown there).
    QAction* menuAction(const forms::MenuItem& item) const;

    // Shows the window as the form's state says (normal, maximised,
    // minimised) and brings it forward.
    void present();
    // Applies pending structure changes (the menu bar) now.
    void flush();

    // Twips of the inner area to global screen pixels.
    QPoint globalPoint(int xTwips, int yTwips) const;

    // Set by the window system for the windows it made.
    void setDeleteWhenGone(bool on) { deleteWhenGone_ = on; }
    bool deleteWhenGone() const { return deleteWhenGone_; }

    // For the views.
    QWidget* hostFor(const forms::Control& control) const;
    QPoint hostOrigin(const forms::Control& control) const;
    void imagesChanged();
    void menuChanged(const forms::MenuItem& item, const forms::Change& change);
    void titleChanged();
    // Places every control's widget again (a tab control changed its tab).
    void placeAll();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed(forms::Element& source, const forms::Change& change) override;
    void syncControls();
    void dropGoneViews();
    void applyBackColor();
    void applyFocus();
    void widgetFocused(QWidget* widget);
    bool handleKeyPress(QEvent* event);
    void applyGeometry();
    void applyWindowState();
    void applyVisible();
    void layoutChildren();
    int menuBarHeight() const;
    void scheduleMenuRebuild();
    void rebuildMenuBar();
    void fillMenu(QMenu* menu, const forms::MenuItem& parent);
    QAction* makeAction(QObject* owner, const forms::MenuItem& item);
    void updateAction(QAction* action, const forms::MenuItem& item);
    forms::MenuItem* itemOf(const QAction* action) const;
    ControlView* viewOf(const forms::Control& control) const;
    bool handleKeyRelease(QObject* watched, QEvent* event);
    void formGone();
    void retire(std::vector<std::unique_ptr<ControlView>> views);

    forms::Form* form_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    std::vector<std::unique_ptr<ControlView>> views_;
    std::vector<std::unique_ptr<ControlView>> retired_;  // their controls gone; destroyed on the next turn
    std::map<const forms::MenuItem*, QPointer<QAction>> actions_;
    bool menuDirty_ = false;
    bool controlsDirty_ = false;
    bool applyingModel_ = false;
    bool deleteWhenGone_ = false;
    const QEvent* resending_ = nullptr;
    // The key press last handed on, against its climb through the parents.
    const QEvent* lastPress_ = nullptr;
    quint64 lastPressTime_ = 0;
};

}  // namespace qtui
