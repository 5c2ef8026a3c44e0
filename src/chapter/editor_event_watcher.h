#pragma once

#include <QObject>

class QWidget;

namespace yz::chapter {

// Watches the editor's text view for the window events the working chapter
// acts on and turns them into signals. It never consumes an event: the
// editor sees every click and key as if nobody watched.
class EditorEventWatcher : public QObject {
    Q_OBJECT
public:
    explicit EditorEventWatcher(QObject* parent = nullptr);
    // Watches `view` for focus and keys. The mouse goes to the viewport of a
    // scrolling view, so that is where its presses are watched.
    void watch(QWidget* view);

Q_SIGNALS:
    void leftPressed();
    void focusGained();
    void focusLost();
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* m_view = nullptr;
    QObject* m_mouseSource = nullptr;
};

} // namespace yz::chapter
