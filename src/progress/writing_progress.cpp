/*
 * Connects the writing tracker to the main window. The constructor loads the sitting log, creates
 * a `WritingTracker` on the editor's document and input, and adds a permanent status-bar field
 * showing today's net figure against the goal. The field is refreshed through a 250 ms single-shot
 * timer on each `changed`, at once on `problemChanged`, and every minute. `showStats` creates the
 * statistics window on first use and points it at this object's sitting log. `recordSitting` puts
 * a sitting into that log and saves the file, and `shutdown` flushes the tracker before closing
 * the window.
 */
#include "writing_progress.h"

#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "platform/clock.h"
#include "platform/data_dir.h"
#include "writing_stats_window.h"
#include "writing_tracker.h"

#include "platform/log_categories.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

namespace yz::progress {

WritingProgress::WritingProgress(const DataDir& dir, editor::DocumentEditor* editor, const Clock* clock,
                                 std::function<QString()> chapterKey, QMainWindow* window, QObject* parent)
    : QObject(parent), m_clock(clock), m_mainWindow(window), m_sittingsPath(dir.sittingHistory()) {
    QString problem;
    // When loading fails, the flag stays false and `recordSitting` never saves, so the file on
    // disk is not overwritten.
    m_sittingsUsable = m_sittings.load(m_sittingsPath, &problem);
    if (!m_sittingsUsable)
        qCWarning(lcSave).noquote() << "小黑屋记录读不了，这次不写它：" << problem;
    m_tracker =
        new WritingTracker(&editor->document(), dir.writingHistory(), clock, std::move(chapterKey), this);
    m_tracker->watchInput(editor->textView());
    m_field = new QLabel(window);
    m_field->setObjectName(QStringLiteral("今日新增标签"));
    m_field->setToolTip(QStringLiteral("今天亲手写下的净增字数（粘贴的不算），点“管理 › 写作统计”看详情"));
    window->statusBar()->addPermanentWidget(m_field);
    // Every key changes the figure; the field follows a few times a second,
    // not per key: a new text re-lays out and repaints the whole status bar.
    m_later = new QTimer(this);
    m_later->setSingleShot(true);
    m_later->setInterval(250);
    connect(m_later, &QTimer::timeout, this, &WritingProgress::update);
    connect(m_tracker, &WritingTracker::changed, this, [this] {
        // Started only when idle and never restarted, so steady typing still refreshes the field
        // every 250 ms; restarting on each key would hold the figure back until the typing pauses.
        if (!m_later->isActive())
            m_later->start();
    });
    connect(m_tracker, &WritingTracker::problemChanged, this, &WritingProgress::update);
    // The date turns over at midnight without a keystroke.
    auto* minute = new QTimer(this);
    minute->start(60000);
    connect(minute, &QTimer::timeout, this, &WritingProgress::update);
    update();
}

QString WritingProgress::fieldText(qint64 written, qint64 goal) {
    return goal > 0 ? QStringLiteral("今日新增：%1 / 目标 %2").arg(written).arg(goal)
                    : QStringLiteral("今日新增：%1 / 目标 未设").arg(written);
}

void WritingProgress::update() {
    // Stopping here drops a pending refresh that this call has already covered.
    m_later->stop();
    QString text = fieldText(m_tracker->todayWritten(), m_tracker->goal());
    if (!m_tracker->problem().isEmpty())
        text += QStringLiteral("（记录未保存）");
    m_field->setText(text);
}

WritingStatsWindow* WritingProgress::statsWindow() const {
    return m_window;
}

void WritingProgress::showStats() {
    if (!m_window) {
        // The window gets a pointer to this object's log, so its `reload` sees the sittings added
        // by `recordSitting`.
        m_window = new WritingStatsWindow(m_tracker, m_clock, m_mainWindow, &m_sittings);
        // `Qt::Window` makes it a top-level window of its own even though the main window is its
        // parent.
        m_window->setWindowFlag(Qt::Window);
    }
    m_window->reload();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool WritingProgress::recordSitting(const SittingRecord& record, QString* error) {
    // Put before saving, so the log in memory holds the sitting even when the file cannot be
    // written.
    m_sittings.put(record);
    QString why;
    // A file we could not read is someone's: it is left as it is.
    const bool saved = m_sittingsUsable ? m_sittings.save(m_sittingsPath, &why)
                                        : (why = QStringLiteral("小黑屋记录读不了"), false);
    if (!saved)
        qCWarning(lcSave).noquote() << "没能记下小黑屋：" << why;
    if (error)
        *error = why;
    // A hidden window is not reloaded here; `showStats` reloads it when it is shown.
    if (m_window && m_window->isVisible())
        m_window->reload();
    return saved;
}

void WritingProgress::shutdown() {
    // Flushed before the window closes, so the last figures are written to the file.
    m_tracker->flush();
    if (m_window)
        m_window->close();
}

} // namespace yz::progress
