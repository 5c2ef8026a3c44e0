#pragma once

#include "sitting.h"

#include <QObject>
#include <functional>
#include <optional>

class QTimer;
class QWidget;

namespace yz {
class Clock;
class Prompter;
} // namespace yz
namespace yz::progress {
class WritingTracker;
}

namespace yz::focus {

class FocusMode;
class SittingDialog;

// 小黑屋: a sitting in focus mode with a goal. Until the goal is met, F11,
// Esc and closing the window ask first (the answer that keeps the author
// writing is the default), and 强制退出 after a confirmation always lets him
// go. Nothing here stands in the way of the program ending from outside
// (logout, SIGTERM): it only writes down how the sitting ended. Every
// sitting goes into the sittings record when it starts and when it ends.
class DarkRoom : public QObject {
    Q_OBJECT
public:
    struct Host {
        FocusMode* focus = nullptr;
        Prompter* prompter = nullptr;
        const Clock* clock = nullptr;
        progress::WritingTracker* tracker = nullptr;
        std::function<void(const progress::SittingRecord&)> record;
        QWidget* dialogParent = nullptr;
    };
    using DialogRunner = std::function<int(SittingDialog&)>;

    explicit DarkRoom(const Host& host, QObject* parent = nullptr);
    ~DarkRoom() override;

    // Runs the goal dialog (exec() unless a test installs its own runner).
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    // "小黑屋...": asks for the goal, then enters focus mode with it. False
    // when the author cancelled.
    bool start();

    bool isRunning() const { return m_sitting.has_value(); }
    const Sitting* sitting() const { return m_sitting ? &*m_sitting : nullptr; }
    bool isMet() const;
    // What the corner shows of the sitting; empty without one.
    QString statusLine() const;

    // Focus mode's leave guard: free once the goal is met; else asks.
    bool mayLeave();
    // The window's close guard: the same question while a sitting runs.
    bool mayClose();
    // The close that mayClose() allowed did not happen after all.
    void closeCancelled() { m_forced = false; }
    // The program ends (closed, or ended from outside): the sitting is
    // written down as it stands, asking nothing.
    void shutdown(bool endedFromOutside);

Q_SIGNALS:
    void goalMet();
    void runningChanged(bool running);

private:
    bool askToLeave(const QString& whatLeaving);
    void check();
    void finish(progress::SittingRecord::Ending ending);
    qint64 writtenNow() const;
    void keep(progress::SittingRecord::Ending ending);

    Host m_host;
    DialogRunner m_runDialog;
    std::optional<Sitting> m_sitting;
    bool m_announced = false;
    bool m_forced = false;
    QTimer* m_tick;
    Sitting::Kind m_lastKind = Sitting::Kind::Words;
    qint64 m_lastAmount = 1000;
};

} // namespace yz::focus
