#include "dialog_placement.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace yz {

namespace {

// Once the dialog is on screen it is brought to the front and given the
// keyboard: a window manager may leave a new window behind one that stays
// on top, or leave the focus where it was.
class FrontOnShow : public QObject {
public:
    explicit FrontOnShow(QWidget* dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* dialog = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->raise();
                dialog->activateWindow();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QWidget* DialogPlacement::owner(QWidget* fallback) {
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && active->windowType() != Qt::Popup)
        return active;
    return fallback;
}

void DialogPlacement::prepare(QWidget* dialog) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows) {
        if (window != dialog && window->isVisible() &&
            window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            break;
        }
    }
    // Qt centres a dialog on its parent when it is shown.
    // A dialog shown again (the editor keeps some) has its watcher already.
    static const char* const kWatched = "yzFrontOnShow";
    if (!dialog->property(kWatched).toBool()) {
        dialog->setProperty(kWatched, true);
        new FrontOnShow(dialog);
    }
}

} // namespace yz
