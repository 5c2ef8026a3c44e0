/*
 * Runs timed and manual backups through CopyWriter::saveBackup and keeps the two menu check marks
 * in step with the state. The timer runs from construction with a 30-second first period, but it
 * writes only once start has set m_on, and each timed write restarts it at five minutes. start,
 * stop, manual and the timer all do nothing after shutdown.
 */
#include "timed_saving.h"

#include "copy_writer.h"

#include "platform/prompter.h"

#include <QAction>
#include <QScopedValueRollback>
#include <QTimer>

namespace yz::chapter {

namespace {

constexpr int startPeriodMs = 30000;
constexpr int timedPeriodMs = 300000;

} // namespace

TimedSaving::TimedSaving(CopyWriter* writer, Prompter* prompter, PromptState* prompts,
                         std::function<QString()> chapter, QObject* parent)
    : QObject(parent), m_writer(writer), m_prompter(prompter), m_prompts(prompts),
      m_chapter(std::move(chapter)), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("时钟1"));
    connect(m_timer, &QTimer::timeout, this, &TimedSaving::onTimer);
    m_timer->start(startPeriodMs);
}

void TimedSaving::setActions(QAction* timedOn, QAction* timedOff) {
    m_timedOn = timedOn;
    m_timedOff = timedOff;
    // Actions handed over late still show the current state, because setChecks applies the stored
    // m_on and stop mark.
    setChecks(m_on, m_stoppedMark);
}

void TimedSaving::onTimer() {
    if (m_shutDown || !m_on)
        return;
    writeTimed();
}

void TimedSaving::writeTimed() {
    // Restarting before the write puts the next copy five minutes after this one, whether this one
    // came from the timer or from start.
    m_timer->start(timedPeriodMs);
    m_writer->saveBackup(CopyKind::Timed, m_chapter());
}

void TimedSaving::start() {
    if (m_shutDown)
        return;
    m_on = true;
    // start writes a timed copy at once instead of waiting a full period.
    setChecks(true, false);
    writeTimed();
}

void TimedSaving::stop() {
    if (m_shutDown)
        return;
    m_timer->stop();
    m_on = false;
    setChecks(false, true);
}

void TimedSaving::manual() {
    if (m_shutDown)
        return;
    // A manual save turns timed saving off and clears both marks; the timer keeps running, but
    // onTimer returns while m_on is false.
    m_on = false;
    setChecks(false, false);
    // The success box follows only a non-empty result from saveBackup. inPrompt is set while it
    // shows so the focus handling treats it as the program's own, and the rollback restores it
    // when inform returns.
    if (!m_writer->saveBackup(CopyKind::Manual, m_chapter()).isEmpty()) {
        const QScopedValueRollback<bool> prompting(m_prompts->inPrompt, true);
        m_prompter->inform(QStringLiteral("手动保存成功！"));
    }
}

void TimedSaving::shutdown() {
    m_shutDown = true;
    m_timer->stop();
}

void TimedSaving::setChecks(bool timedOn, bool timedOff) {
    m_stoppedMark = timedOff;
    if (m_timedOn)
        m_timedOn->setChecked(timedOn);
    if (m_timedOff)
        m_timedOff->setChecked(timedOff);
}

} // namespace yz::chapter
