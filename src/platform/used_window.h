#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace yz {

// The window the author works in, which a message or question belongs to.
// QApplication::activeWindow() alone does not say it: right after a box of
// ours closes (the catalog's "确定删除？") the box is gone and the window
// manager has not yet handed the focus back, so there is no active window,
// and the next box (the path of the deleted chapter) went to the main
// window, behind the catalog that stays on top of it. So the last window
// that had the keyboard is remembered, boxes of our own left out.
class UsedWindow : public QObject {
    Q_OBJECT
public:
    explicit UsedWindow(QObject* parent = nullptr);

    // The active window when there is one; else the last window the author
    // used, while it is shown; else `fallback`.
    QWidget* owner(QWidget* fallback) const;

    // A message box or question of ours: never the window the author used.
    static void markAsPrompt(QWidget* dialog);

private:
    void focusChanged(QWidget* now);

    QPointer<QWidget> m_last;
};

} // namespace yz
