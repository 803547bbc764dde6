#pragma once
// Real widget input for the tests, and waiting for Qt's own windows.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qtui::test {

// A double click as a mouse gives it: press, release, double click, release.
inline void DoubleClick(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(w, button, {}, pos);
    QTest::mouseRelease(w, button, {}, pos);
    QTest::mouseDClick(w, button, {}, pos);
    QTest::mouseRelease(w, button, {}, pos);
}

// Runs act on the first widget find returns, polling from the event loop
// (the modal loop or popup that is about to start); gives up after 5 s.
inline void WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    QElapsedTimer clock;
    clock.start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, find, act] {
        QWidget* w = find();
        if (!w && clock.elapsed() < 5000) return;
        timer->stop();
        timer->deleteLater();
        if (w) act(w);
    });
    timer->start();
}

inline void WhenPopup(std::function<void(QMenu*)> act) {
    WhenShown([] { return QApplication::activePopupWidget(); },
              [act](QWidget* w) { act(qobject_cast<QMenu*>(w)); });
}

inline void WhenModal(std::function<void(QWidget*)> act) {
    WhenShown([] { return QApplication::activeModalWidget(); }, std::move(act));
}

inline QAction* ActionByText(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
        if (a->text() == text) return a;
    }
    return nullptr;
}

// What a shown table says in one of its cells (rows as the widget counts
// them, from 0), and its header.
inline QVariant CellData(const QAbstractItemView* view, int row, int col, int role = Qt::DisplayRole) {
    return view->model()->index(row, col).data(role);
}
inline QString CellText(const QAbstractItemView* view, int row, int col) { return CellData(view, row, col).toString(); }
inline QString HeaderText(const QAbstractItemView* view, int col) {
    return view->model()->headerData(col, Qt::Horizontal).toString();
}

inline void ClickAction(QMenu* menu, QAction* action) {
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Deletes what deleteLater left, as the event loop would.
inline void DrainDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace qtui::test
