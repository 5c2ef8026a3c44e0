/*
 * Runs a writing sitting with a goal in minutes or words on top of focus mode. start asks for the
 * goal, flushes the tracker, passes the amount written so far today to a new Sitting, records it
 * as open and starts a one-second timer. check, run by the timer and by tracker changes, announces
 * the goal once when it is met. Until then, askToLeave guards leaving focus mode or closing the
 * program with two prompts. finish, reached from focus mode's left signal or from shutdown,
 * records how the sitting ended and clears it.
 */
#include "dark_room.h"

#include "focus_mode.h"
#include "platform/clock.h"
#include "platform/log_categories.h"
#include "platform/prompter.h"
#include "progress/writing_tracker.h"
#include "sitting_dialog.h"

#include <QTimer>

namespace yz::focus {

using Ending = progress::SittingRecord::Ending;

DarkRoom::DarkRoom(const Host& host, QObject* parent)
    : QObject(parent), m_host(host), m_runDialog([](SittingDialog& d) { return d.exec(); }),
      m_tick(new QTimer(this)) {
    // A goal in minutes is met without a key; a second is soon enough.
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, &DarkRoom::check);
    connect(m_host.tracker, &progress::WritingTracker::changed, this, &DarkRoom::check);
    // However focus mode was left (the guard agreed), the sitting is over.
    connect(m_host.focus, &FocusMode::left, this, [this] {
        // Only while a sitting runs: once shutdown or finish has reset it, leaving focus mode
        // records nothing more.
        if (m_sitting)
            finish(m_forced ? Ending::Forced : Ending::Left);
    });
}

DarkRoom::~DarkRoom() = default;

qint64 DarkRoom::writtenNow() const {
    // Zero without a sitting; otherwise, what Sitting::writtenSince counts in the tracker history
    // from the day the sitting began.
    return m_sitting ? Sitting::writtenSince(m_host.tracker->history(), m_sitting->start().date()) : 0;
}

bool DarkRoom::isMet() const {
    return m_sitting && m_sitting->isMet(writtenNow(), m_host.clock->now());
}

QString DarkRoom::statusLine() const {
    if (!m_sitting)
        return {};
    const QDateTime now = m_host.clock->now();
    const qint64 written = writtenNow();
    QString line = m_sitting->progressText(written, now);
    const QString left = m_sitting->remainingText(written, now);
    if (!left.isEmpty())
        line += QStringLiteral("，") + left;
    return line;
}

bool DarkRoom::start() {
    // A running sitting is not restarted: focus mode is entered again and its status is shown
    // instead of the dialog.
    if (m_sitting) {
        m_host.focus->enter();
        m_host.focus->showNotice(QStringLiteral("小黑屋已经开始了。") + statusLine());
        return true;
    }
    SittingDialog dialog(m_host.dialogParent);
    // The dialog opens with the previous goal. Only an accepted dialog starts a sitting, and the
    // chosen goal is remembered for next time.
    dialog.setGoal(m_lastKind, m_lastAmount);
    if (m_runDialog(dialog) != QDialog::Accepted)
        return false;
    m_lastKind = dialog.kind();
    m_lastAmount = dialog.amount();
    // Flushed first so that the count passed to the new Sitting includes everything written up to
    // now.
    m_host.tracker->flush();
    const QDateTime now = m_host.clock->now();
    m_sitting.emplace(m_lastKind, m_lastAmount, now,
                      Sitting::writtenSince(m_host.tracker->history(), now.date()));
    m_announced = false;
    m_forced = false;
    qCInfo(lcStart).noquote() << "小黑屋开始，目标" << m_lastAmount
                              << (m_lastKind == Sitting::Kind::Minutes ? "分钟" : "字");
    // Kept at once: a crash leaves it in the record, not yet ended.
    keep(Ending::Open);
    m_tick->start();
    m_host.focus->enter();
    m_host.focus->refreshCorner();
    Q_EMIT runningChanged(true);
    return true;
}

void DarkRoom::check() {
    // m_announced, cleared in start, limits the notice and goalMet to one per sitting, even though
    // the timer and each tracker change both call here.
    if (!m_sitting || m_announced || !isMet())
        return;
    m_announced = true;
    m_host.focus->showNotice(
        QStringLiteral("小黑屋的目标达成了！可以随时离开（F11 或 Esc），也可以接着写。"));
    m_host.focus->refreshCorner();
    Q_EMIT goalMet();
}

bool DarkRoom::askToLeave(const QString& whatLeaving) {
    // No question is asked without a sitting or once its goal is met. Leaving needs No on the
    // first prompt, whose default is to keep writing, then Yes on the confirmation, whose default
    // is No. Only then is the sitting marked forced.
    if (!m_sitting || isMet())
        return true;
    const QString left = m_sitting->remainingText(writtenNow(), m_host.clock->now());
    MessageRequest question;
    question.caption = QStringLiteral("小黑屋");
    question.text =
        QStringLiteral("小黑屋的目标还没有达成：%1。\n\n继续写作，还是强制%2？").arg(left, whatLeaving);
    question.icon = MessageIcon::Question;
    question.buttons = MessageButtons::YesNo;
    question.defaultButton = Answer::Yes;
    question.yesText = QStringLiteral("继续写作");
    question.noText = QStringLiteral("强制退出...");
    if (m_host.prompter->message(question) != Answer::No)
        return false;
    MessageRequest confirm;
    confirm.caption = QStringLiteral("强制退出");
    confirm.text =
        QStringLiteral("目标还没有达成（%1）。现在退出，这次小黑屋记为“未达成”。\n\n确定强制退出吗？")
            .arg(left);
    confirm.icon = MessageIcon::Warning;
    confirm.buttons = MessageButtons::YesNo;
    confirm.defaultButton = Answer::No;
    confirm.yesText = QStringLiteral("强制退出");
    confirm.noText = QStringLiteral("继续写作");
    if (m_host.prompter->message(confirm) != Answer::Yes)
        return false;
    m_forced = true;
    return true;
}

bool DarkRoom::mayLeave() {
    return askToLeave(QStringLiteral("退出专注模式"));
}

bool DarkRoom::mayClose() {
    return askToLeave(QStringLiteral("退出并关闭砚舟"));
}

void DarkRoom::shutdown(bool endedFromOutside) {
    if (!m_sitting)
        return;
    // A forced exit wins over how the program ended.
    finish(m_forced ? Ending::Forced : endedFromOutside ? Ending::ProgramEnded : Ending::Left);
}

void DarkRoom::keep(Ending ending) {
    // The record callback is optional; this is reached only while m_sitting holds a value.
    if (m_host.record)
        m_host.record(m_sitting->record(writtenNow(), m_host.clock->now(), ending));
}

void DarkRoom::finish(Ending ending) {
    // Flushed before the record so it counts the latest writing. The status line is logged before
    // the reset because it is empty without a sitting.
    m_host.tracker->flush();
    keep(ending);
    qCInfo(lcStart).noquote() << "小黑屋结束：" << statusLine();
    m_sitting.reset();
    m_tick->stop();
    m_forced = false;
    Q_EMIT runningChanged(false);
}

} // namespace yz::focus
