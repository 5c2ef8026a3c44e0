#pragma once

#include "prompt_state.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QTimer;

namespace yz {
class Prompter;
}

namespace yz::chapter {

class CopyWriter;

// "定时保存", "结束定时" and "手动保存": the backup timer `时钟1`, which
// writes a timed copy every five minutes while timed saving is on, and the
// check marks of the two menu items.
class TimedSaving : public QObject {
    Q_OBJECT
public:
    // `chapter` names the working chapter at the moment a copy is written.
    TimedSaving(CopyWriter* writer, Prompter* prompter, PromptState* prompts,
                std::function<QString()> chapter, QObject* parent = nullptr);

    // The checkable menu items, for their check marks only.
    void setActions(QAction* timedOn, QAction* timedOff);
    bool isOn() const { return m_on; }
    QTimer* timer() const { return m_timer; }

    void start();  // "定时保存"
    void stop();   // "结束定时"
    void manual(); // "手动保存"
    // After it nothing here reacts any more.
    void shutdown();

private:
    void onTimer();
    void writeTimed();
    void setChecks(bool timedOn, bool timedOff);

    CopyWriter* m_writer;
    Prompter* m_prompter;
    PromptState* m_prompts;
    std::function<QString()> m_chapter;
    QTimer* m_timer;
    QPointer<QAction> m_timedOn;
    QPointer<QAction> m_timedOff;
    bool m_on = false;
    bool m_stoppedMark = false; // the check mark of "结束定时"
    bool m_shutDown = false;
};

} // namespace yz::chapter
