#include <qtui/FormWindow.h>

#include "Views.h"

#include <qtui/Appearance.h>

#include <forms/Label.h>
#include <forms/Menu.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace qtui {

QString MenuText(const forms::MenuItem& item) {
    QString text = ToQString(item.caption());
    if (!item.shortcutText().empty()) text += QLatin1Char('\t') + ToQString(item.shortcutText());
    return text;
}

namespace {

std::map<const forms::Form*, FormWindow*>& registry() {
    static std::map<const forms::Form*, FormWindow*> windows;
    return windows;
}

forms::WindowState StateOf(Qt::WindowStates states) {
    if (states & Qt::WindowMinimized) return forms::WindowState::Minimized;
    if (states & Qt::WindowMaximized) return forms::WindowState::Maximized;
    return forms::WindowState::Normal;
}

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: return true;
        default: return false;
    }
}

}  // namespace

FormWindow::FormWindow(forms::Form& form, QWidget* parent) : QWidget(parent, Qt::Window), form_(&form) {
    InstallAppearance();
    registry()[&form] = this;
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setAutoFillBackground(true);
    setObjectName(ToQString(form.className()));

    form.addListener(this);
    qApp->installEventFilter(this);
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        (void)old;
        if (now && now->window() == this) widgetFocused(now);
    });

    syncControls();
    rebuildMenuBar();
    titleChanged();
    applyBackColor();
    ShowPointer(*this, form.mousePointer());
    // Not visible yet: this only records the state and places the window.
    applyWindowState();
    layoutChildren();
}

FormWindow::~FormWindow() {
    if (qApp) qApp->removeEventFilter(this);
    if (form_) {
        auto it = registry().find(form_);
        if (it != registry().end() && it->second == this) registry().erase(it);
    }
    views_.clear();
}

FormWindow* FormWindow::Find(const forms::Form& form) {
    auto it = registry().find(&form);
    return it != registry().end() ? it->second : nullptr;
}

// ---------------------------------------------------------------- controls

ControlView* FormWindow::viewOf(const forms::Control& control) const {
    for (const auto& v : views_) {
        if (v->control() == &control) return v.get();
    }
    return nullptr;
}

QWidget* FormWindow::widgetFor(const forms::Control& control) const {
    ControlView* v = viewOf(control);
    return v ? v->widget() : nullptr;
}

QWidget* FormWindow::widgetFor(const std::string& controlName) const {
    if (!form_) return nullptr;
    forms::Control* c = form_->findControl(controlName);
    return c ? widgetFor(*c) : nullptr;
}

QWidget* FormWindow::toolButton(const forms::Control& toolbar, const std::string& key) const {
    ControlView* v = viewOf(toolbar);
    return v ? v->toolButton(key) : nullptr;
}

QWidget* FormWindow::hostFor(const forms::Control& control) const {
    if (forms::Control* box = control.container()) {
        if (ControlView* v = viewOf(*box); v && v->widget()) return v->widget();
    }
    return client_;
}

QPoint FormWindow::hostOrigin(const forms::Control& control) const {
    if (forms::Control* box = control.container()) {
        if (ControlView* v = viewOf(*box); v && v->widget()) return v->innerOrigin();
    }
    return {};
}

void FormWindow::dropGoneViews() {
    const auto gone =
        std::stable_partition(views_.begin(), views_.end(), [](const auto& v) { return v->control() != nullptr; });
    std::vector<std::unique_ptr<ControlView>> dropped(std::make_move_iterator(gone),
                                                      std::make_move_iterator(views_.end()));
    views_.erase(gone, views_.end());
    retire(std::move(dropped));
}

// A control may go away inside a handler that its own view's input started:
// the view lives on, its control gone, until that input has returned.
void FormWindow::retire(std::vector<std::unique_ptr<ControlView>> views) {
    if (views.empty()) return;
    const bool pending = !retired_.empty();
    for (auto& v : views) retired_.push_back(std::move(v));
    if (!pending) QTimer::singleShot(0, this, [this] { retired_.clear(); });
}

void FormWindow::syncControls() {
    dropGoneViews();
    controlsDirty_ = false;
    if (!form_) return;
    std::vector<ControlView*> added;
    for (forms::Control* c : form_->controls()) {
        if (viewOf(*c)) continue;
        views_.push_back(MakeView(*this, *c));
        added.push_back(views_.back().get());
    }
    for (ControlView* v : added) v->start();
    // Containers may have come after the controls they hold.
    placeAll();
    titleChanged();
}

void FormWindow::placeAll() {
    for (const auto& v : views_) v->place();
}

void FormWindow::imagesChanged() {
    for (const auto& v : views_) v->imagesChanged();
}

// ---------------------------------------------------------------- the form

void FormWindow::changed(forms::Element& source, const forms::Change& change) {
    (void)source;
    if (!form_) return;
    switch (change.property) {
        case forms::Property::Destroyed: formGone(); break;
        case forms::Property::Caption: titleChanged(); break;
        case forms::Property::Geometry: applyGeometry(); break;
        case forms::Property::Visible:
        case forms::Property::Loaded: applyVisible(); break;
        case forms::Property::WindowState: applyWindowState(); break;
        case forms::Property::BackColor: applyBackColor(); break;
        case forms::Property::MousePointer: ShowPointer(*this, form_->mousePointer()); break;
        case forms::Property::Focus: applyFocus(); break;
        case forms::Property::Items:
            // A control announces itself from its base constructor, before
            // it is complete: its view comes on the next turn (or flush).
            dropGoneViews();
            if (!controlsDirty_) {
                controlsDirty_ = true;
                QTimer::singleShot(0, this, [this] {
                    if (controlsDirty_) syncControls();
                });
            }
            scheduleMenuRebuild();
            break;
        default: break;
    }
}

void FormWindow::formGone() {
    auto it = registry().find(form_);
    if (it != registry().end() && it->second == this) registry().erase(it);
    form_ = nullptr;
    retire(std::move(views_));
    views_.clear();
    hide();
    if (deleteWhenGone_) deleteLater();
}

void FormWindow::applyFocus() {
    forms::Control* c = form_->ActiveControl();
    QWidget* w = c ? widgetFor(*c) : nullptr;
    if (w && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
}

void FormWindow::widgetFocused(QWidget* widget) {
    if (!form_) return;
    // The nearest widget up the parents that is a control's own.
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        for (const auto& v : views_) {
            if (v->widget() != w || !v->control()) continue;
            form_->userFocus(*v->control());
            return;
        }
    }
}

void FormWindow::applyBackColor() {
    QPalette p = client_->palette();
    p.setColor(QPalette::Window, ToQColor(form_->backColor()));
    client_->setPalette(p);
}

void FormWindow::titleChanged() {
    if (!form_) return;
    std::string title = form_->caption();
    for (forms::Control* c : form_->controls()) {
        if (c->kind() != forms::ControlKind::CaptionBar || !c->visible()) continue;
        const std::string& text = static_cast<const forms::CaptionBar*>(c)->text();
        if (!text.empty()) {
            title = text;
            break;
        }
    }
    setWindowTitle(ToQString(title));
}

int FormWindow::menuBarHeight() const {
    return (menuBar_ && !menuBar_->isHidden()) ? menuBar_->sizeHint().height() : 0;
}

void FormWindow::layoutChildren() {
    const int mb = menuBarHeight();
    menuBar_->setGeometry(0, 0, width(), mb);
    client_->setGeometry(0, mb, width(), std::max(0, height() - mb));
}

void FormWindow::applyGeometry() {
    if (!form_ || form_->windowState() != forms::WindowState::Normal || isMaximized() || isMinimized()) return;
    applyingModel_ = true;
    move(Px(form_->left()), Px(form_->top()));
    resize(Px(form_->scaleWidth()), Px(form_->scaleHeight()) + menuBarHeight());
    applyingModel_ = false;
}

void FormWindow::applyVisible() {
    // Showing is present()'s, called by the window system; the model hides.
    if (!form_ || !form_->isLoaded() || !form_->visible()) hide();
}

void FormWindow::applyWindowState() {
    if (!form_) return;
    const forms::WindowState s = form_->windowState();
    if (!isVisible()) {
        Qt::WindowStates states = windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
        if (s == forms::WindowState::Maximized) states |= Qt::WindowMaximized;
        if (s == forms::WindowState::Minimized) states |= Qt::WindowMinimized;
        setWindowState(states);
        applyGeometry();
        return;
    }
    if (StateOf(windowState()) == s) return;
    applyingModel_ = true;
    switch (s) {
        case forms::WindowState::Maximized: showMaximized(); break;
        case forms::WindowState::Minimized: showMinimized(); break;
        case forms::WindowState::Normal: showNormal(); break;
    }
    applyingModel_ = false;
    applyGeometry();
}

void FormWindow::present() {
    if (!form_) return;
    flush();
    applyGeometry();
    switch (form_->windowState()) {
        case forms::WindowState::Maximized: showMaximized(); break;
        case forms::WindowState::Minimized: showMinimized(); break;
        case forms::WindowState::Normal: show(); break;
    }
    // The offscreen platform has no stacking; it would only complain.
    if (!Offscreen()) raise();
    activateWindow();
}

void FormWindow::flush() {
    if (controlsDirty_) syncControls();
    if (menuDirty_) rebuildMenuBar();
    titleChanged();
}

QPoint FormWindow::globalPoint(int xTwips, int yTwips) const { return client_->mapToGlobal(QPoint(Px(xTwips), Px(yTwips))); }

// ---------------------------------------------------------------- Qt's events

void FormWindow::closeEvent(QCloseEvent* event) {
    if (!form_) return event->accept();
    // The form decides: its query-unload may keep it open.
    event->ignore();
    form_->userClose();
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
    if (!form_ || !form_->isLoaded() || !isVisible()) return;
    const QSize c = client_->size();
    if (c.width() != Px(form_->scaleWidth()) || c.height() != Px(form_->scaleHeight()))
        form_->userResize(forms::PixelsToTwips(c.width()), forms::PixelsToTwips(c.height()));
}

void FormWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (!form_ || !form_->isLoaded()) return;
    if (event->type() == QEvent::WindowStateChange && !applyingModel_) {
        const forms::WindowState s = StateOf(windowState());
        if (s != form_->windowState()) form_->userWindowState(s);
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The model already raised Activate when it showed the window or
        // closed a modal one over it; only a change of window is the user's.
        if (forms::Form::ActiveForm() != form_) form_->userActivate();
    }
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!form_ || !watched->isWidgetType() || !IsInput(event->type())) return false;
    if (static_cast<QWidget*>(watched)->window() != this) return false;
    if (event->type() == QEvent::KeyRelease) return handleKeyRelease(watched, event);
    if (event->type() == QEvent::KeyPress && handleKeyPress(event)) return true;
    // A disabled window (a modal one over it) takes no input, and is not greyed.
    return !form_->enabled();
}

bool FormWindow::handleKeyPress(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!form_->enabled()) return true;
    // A press climbing through the parents is the same event again.
    if (event == lastPress_ && key->timestamp() == lastPressTime_) return false;
    lastPress_ = event;
    lastPressTime_ = key->timestamp();
    if (key->isAutoRepeat()) return false;
    QPointer<FormWindow> self(this);
    if (const int code = WindowsKeyCode(key->key(), key->modifiers())) form_->userKeyDown(code, ShiftState(key->modifiers()));
    return !self;
}

bool FormWindow::handleKeyRelease(QObject* watched, QEvent* event) {
    // The widget's own delivery of a key we passed on, and its climb
    // through the parents: the key already reached the form.
    if (event == resending_) return false;
    // A later press may reuse the address of the one handed on before.
    lastPress_ = nullptr;
    if (!form_->enabled()) return true;
    auto* key = static_cast<QKeyEvent*>(event);
    const QEvent* outer = resending_;
    QPointer<FormWindow> self(this);
    QPointer<QObject> target(watched);
    // The key hook sees the key before the control does, once per key.
    if (!key->isAutoRepeat()) {
        const int code = WindowsKeyCode(key->key(), key->modifiers());
        // A modifier's own release reports the state after it, as the
        // platform's key-up does (Ctrl released: shift state without Ctrl).
        Qt::KeyboardModifiers mods = key->modifiers();
        if (key->key() == Qt::Key_Shift) mods &= ~Qt::ShiftModifier;
        if (key->key() == Qt::Key_Control) mods &= ~Qt::ControlModifier;
        if (key->key() == Qt::Key_Alt) mods &= ~Qt::AltModifier;
        if (code) form_->userKeyUp(code, ShiftState(mods));
    }
    if (!self) return true;
    if (target) {
        resending_ = event;
        QCoreApplication::sendEvent(target, event);
        if (self) resending_ = outer;
    }
    // Accepted, so that Qt does not hand the original on to the parents.
    event->accept();
    return true;
}

// ---------------------------------------------------------------- menus

void FormWindow::scheduleMenuRebuild() {
    if (menuDirty_) return;
    menuDirty_ = true;
    // Not now: the change may come from a handler of the very action a
    // rebuild would delete.
    QTimer::singleShot(0, this, [this] {
        if (menuDirty_) rebuildMenuBar();
    });
}

void FormWindow::rebuildMenuBar() {
    menuDirty_ = false;
    for (auto& [item, action] : actions_) {
        (void)item;
        if (action && action->parent() == menuBar_) action->deleteLater();
    }
    actions_.clear();
    const QList<QAction*> old = menuBar_->actions();
    menuBar_->clear();
    for (QAction* a : old) {
        if (QMenu* m = a->menu()) m->deleteLater();
    }
    std::vector<forms::MenuItem*> bar;
    if (form_) bar = form_->menuBar();
    for (forms::MenuItem* top : bar) {
        if (top->children().empty()) {
            QAction* a = makeAction(menuBar_, *top);
            menuBar_->addAction(a);
            continue;
        }
        QMenu* menu = new QMenu(menuBar_);
        menu->setTitle(ToQString(top->caption()));
        fillMenu(menu, *top);
        QAction* a = menuBar_->addMenu(menu);
        actions_[top] = a;
        updateAction(a, *top);
        forms::MenuItem* item = top;
        // The platform raises a menu title's Click when it drops down.
        QObject::connect(menu, &QMenu::aboutToShow, this, [this, a, item] {
            if (itemOf(a) == item) item->userClick();
        });
    }
    const bool shown = !bar.empty();
    if (menuBar_->isHidden() == shown) {
        menuBar_->setVisible(shown);
        applyGeometry();
    }
    layoutChildren();
}

void FormWindow::fillMenu(QMenu* menu, const forms::MenuItem& parent) {
    for (forms::MenuItem* child : parent.children()) {
        if (child->isSeparator()) {
            QAction* sep = menu->addSeparator();
            actions_[child] = sep;
            sep->setVisible(child->visible());
        } else if (!child->children().empty()) {
            QMenu* sub = menu->addMenu(ToQString(child->caption()));
            fillMenu(sub, *child);
            actions_[child] = sub->menuAction();
            updateAction(sub->menuAction(), *child);
        } else {
            menu->addAction(makeAction(menu, *child));
        }
    }
}

QAction* FormWindow::makeAction(QObject* owner, const forms::MenuItem& item) {
    QAction* a = new QAction(owner);
    actions_[&item] = a;
    updateAction(a, item);
    QObject::connect(a, &QAction::triggered, this, [this, a] {
        if (forms::MenuItem* m = itemOf(a)) m->userClick();
    });
    return a;
}

void FormWindow::updateAction(QAction* action, const forms::MenuItem& item) {
    if (action->isSeparator()) {
        action->setVisible(item.visible());
        return;
    }
    if (action->menu()) {
        action->menu()->setTitle(ToQString(item.caption()));
    } else {
        action->setText(MenuText(item));
        action->setCheckable(item.checked());
        action->setChecked(item.checked());
    }
    action->setEnabled(item.enabled());
    action->setVisible(item.visible());
}

forms::MenuItem* FormWindow::itemOf(const QAction* action) const {
    if (!form_) return nullptr;
    for (const auto& [item, a] : actions_) {
        if (a != action) continue;
        // Only an item the form still holds: a removed one may be gone.
        const auto& controls = form_->controls();
        if (std::find(controls.begin(), controls.end(), item) != controls.end()) return const_cast<forms::MenuItem*>(item);
    }
    return nullptr;
}

QAction* FormWindow::menuAction(const forms::MenuItem& item) const {
    auto it = actions_.find(&item);
    return it != actions_.end() ? it->second.data() : nullptr;
}

void FormWindow::menuChanged(const forms::MenuItem& item, const forms::Change& change) {
    const bool top = item.parentItem() == nullptr;
    QAction* a = menuAction(item);
    switch (change.property) {
        case forms::Property::Items: scheduleMenuRebuild(); break;
        case forms::Property::Visible:
            if (top || !a)
                scheduleMenuRebuild();
            else
                updateAction(a, item);
            break;
        case forms::Property::Caption:
            // Becoming or ceasing to be a separator changes the structure.
            if (!a || a->isSeparator() != item.isSeparator())
                scheduleMenuRebuild();
            else
                updateAction(a, item);
            break;
        case forms::Property::Enabled:
        case forms::Property::Style:
            if (a) updateAction(a, item);
            break;
        default: break;
    }
}

}  // namespace qtui
