#pragma once

#include <QObject>

namespace yz::chapter {

// Watches the editor's text view for the window events the working chapter
// acts on and turns them into signals. It never consumes an event: the
// editor sees every click and key as if nobody watched.
class EditorEventWatcher : public QObject {
    Q_OBJECT
public:
    explicit EditorEventWatcher(QObject* parent = nullptr);
    void watch(QObject* view);

Q_SIGNALS:
    void leftPressed();
    void focusGained();
    void focusLost();
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace yz::chapter
