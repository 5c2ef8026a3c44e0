#include "writing_tracker.h"

#include "chapter/word_counter.h"
#include "editor/edit_history.h"
#include "editor/editor_document.h"
#include "platform/clock.h"
#include "platform/log_categories.h"

#include <QInputMethodEvent>
#include <QTextDocument>
#include <QTimer>

namespace yz::progress {

namespace {
constexpr int kPauseMs = 1500;
constexpr int kLongestMs = 10000;
} // namespace

WritingTracker::WritingTracker(editor::EditorDocument* document, const QString& historyPath,
                               const Clock* clock, std::function<QString()> chapterKey, QObject* parent)
    : QObject(parent), m_document(document), m_path(historyPath), m_clock(clock),
      m_chapterKey(std::move(chapterKey)), m_pause(new QTimer(this)), m_longest(new QTimer(this)) {
    QString error;
    if (!m_history.load(m_path, &error)) {
        // What cannot be read is kept as it is: counting goes on in memory,
        // and nothing is written over the file.
        m_historyUsable = false;
        setProblem(QStringLiteral("写作记录读不出，本次不会写入：%1").arg(error));
    }
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPauseMs);
    m_longest->setSingleShot(true);
    m_longest->setInterval(kLongestMs);
    connect(m_pause, &QTimer::timeout, this, &WritingTracker::save);
    connect(m_longest, &QTimer::timeout, this, &WritingTracker::save);

    connect(m_document, &editor::EditorDocument::reloaded, this, &WritingTracker::onReloaded);
    connect(m_document, &editor::EditorDocument::sheetsChanged, this, [this] {
        if (!m_loading)
            attachSheets();
    });
    connect(&m_document->history(), &editor::EditHistory::changed, this, &WritingTracker::onHistoryChanged);
    rebase();
}

WritingTracker::~WritingTracker() {
    flush();
}

void WritingTracker::watchInput(QObject* textView) {
    if (textView)
        textView->installEventFilter(this);
}

bool WritingTracker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::InputMethod)
        m_pendingCommit = static_cast<QInputMethodEvent*>(event)->commitString();
    return QObject::eventFilter(watched, event);
}

qint64 WritingTracker::todayWritten() const {
    return m_history.day(m_clock->today()).written;
}

void WritingTracker::setGoal(qint64 goal) {
    if (goal == m_history.goal())
        return;
    m_history.setGoal(goal);
    save();
    Q_EMIT changed();
}

void WritingTracker::entryRenamed(const QString& oldKey, const QString& newKey) {
    m_history.rename(oldKey, newKey);
    m_dirty = true;
    scheduleSave();
}

void WritingTracker::attachSheets() {
    for (const QMetaObject::Connection& c : std::as_const(m_sheetConnections))
        disconnect(c);
    m_sheetConnections.clear();
    m_sheets.clear();
    m_counters.clear();
    if (!m_document)
        return;
    for (int i = 0; i < m_document->sheetCount(); ++i) {
        QTextDocument* sheet = m_document->sheet(i);
        m_sheets.append(sheet);
        m_counters.emplace_back();
        m_counters.back().reset(sheet);
        m_sheetConnections.append(connect(sheet, &QTextDocument::contentsChange, this,
                                          [this, sheet](int position, int removed, int added) {
                                              onContentsChange(sheet, position, removed, added);
                                          }));
    }
}

qint64 WritingTracker::countAll() const {
    qint64 sum = 0;
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets.at(i))
            sum += m_counters.at(size_t(i)).count();
    }
    return sum;
}

void WritingTracker::rebase() {
    m_loading = false;
    attachSheets();
    m_count = countAll();
    m_steps.clear();
    m_stepsOf = m_document ? m_document->current() : nullptr;
    m_available = m_stepsOf ? m_stepsOf->availableUndoSteps() : 0;
    m_replaying = false;
    m_replayDelta = 0;
    m_pendingCommit.clear();
}

void WritingTracker::onReloaded() {
    // The new sheets fill after this; their text was written before.
    m_loading = true;
    // A load ends with a fresh history; should that ever not come, the next
    // turn of the event loop ends it.
    QTimer::singleShot(0, this, [this] {
        if (m_loading)
            rebase();
    });
}

void WritingTracker::onHistoryChanged() {
    if (!m_document)
        return;
    if (m_loading) {
        // The fresh history at the end of a load.
        if (!m_document->history().isReplaying())
            rebase();
        return;
    }
    if (m_stepsOf != m_document->current()) {
        // Another sheet: a history of its own starts.
        m_steps.clear();
        m_stepsOf = m_document->current();
        m_available = m_stepsOf ? m_stepsOf->availableUndoSteps() : 0;
        return;
    }
    if (m_replaying)
        settleReplay();
}

void WritingTracker::onContentsChange(QTextDocument* sheet, int position, int removed, int added) {
    if (m_loading || !m_document)
        return; // the load's end counts every sheet anew
    const qsizetype index = m_sheets.indexOf(sheet);
    if (index >= 0)
        m_counters.at(size_t(index)).change(sheet, position, removed, added);
    if (m_tool > 0)
        return; // settled when the tool ends
    const qint64 now = countAll();
    const qint64 delta = now - m_count;
    m_count = now;
    const bool current = sheet == m_document->current() && sheet == m_stepsOf;

    if (m_document->history().isReplaying()) {
        if (!m_replaying) {
            m_replaying = true;
            m_replayDelta = 0;
            // The steps as they stood before this undo or redo began.
            m_replayFrom = m_available;
        }
        m_replayDelta += delta;
        return;
    }
    if (m_replaying)
        settleReplay();

    const QString commit = std::exchange(m_pendingCommit, QString());
    const int inserted = added - removed;
    bool pasted = inserted >= pasteThreshold;
    if (pasted && !commit.isEmpty() && commit.size() == inserted)
        pasted = false;
    Q_UNUSED(position);

    // Qt has counted the change's undo step already (a new one, or typing
    // joined to the last one): the change belongs to the last step.
    if (current) {
        Step step;
        (pasted ? step.pasted : step.written) = delta;
        settleSteps(step);
    }
    record(pasted ? 0 : delta, pasted ? delta : 0);
}

void WritingTracker::settleSteps(const Step& step) {
    QTextDocument* sheet = m_document ? m_document->current() : nullptr;
    if (!sheet || sheet != m_stepsOf)
        return;
    const int available = sheet->availableUndoSteps();
    // Steps beyond the current one were undone and dropped by the new edit.
    if (sheet->availableRedoSteps() == 0 && m_steps.size() > available)
        m_steps.resize(available);
    while (m_steps.size() < available)
        m_steps.append(Step{});
    if (available > 0) {
        Step& last = m_steps[available - 1];
        last.written += step.written;
        last.pasted += step.pasted;
        last.tool += step.tool;
    }
    m_available = available;
}

void WritingTracker::settleReplay() {
    if (!m_replaying || !m_document)
        return;
    m_replaying = false;
    QTextDocument* sheet = m_document->current();
    const int available = sheet ? sheet->availableUndoSteps() : 0;
    // What the undone or redone steps had put where: pasted characters go back
    // out of (or into) the pasted figure, a tool's own changes to nobody, and
    // whatever else changed is writing.
    Step moved;
    const int lo = qMin(available, m_replayFrom);
    const int hi = qMin(qMax(available, m_replayFrom), int(m_steps.size()));
    for (int i = lo; i < hi; ++i) {
        moved.pasted += m_steps.at(i).pasted;
        moved.tool += m_steps.at(i).tool;
    }
    const int sign = available < m_replayFrom ? -1 : 1;
    const qint64 pasted = sign * moved.pasted;
    const qint64 written = m_replayDelta - pasted - sign * moved.tool;
    m_replayDelta = 0;
    m_available = available;
    record(written, pasted);
}

void WritingTracker::beginToolEdit() {
    if (m_replaying)
        settleReplay();
    ++m_tool;
}

void WritingTracker::endToolEdit() {
    if (m_tool == 0 || --m_tool > 0 || !m_document)
        return;
    const qint64 now = countAll();
    Step step;
    step.tool = now - m_count;
    m_count = now;
    settleSteps(step);
}

void WritingTracker::record(qint64 written, qint64 pasted) {
    if (written == 0 && pasted == 0)
        return;
    m_history.add(m_clock->today(), m_chapterKey ? m_chapterKey() : QString(), {written, pasted});
    m_dirty = true;
    scheduleSave();
    Q_EMIT changed();
}

void WritingTracker::scheduleSave() {
    m_pause->start();
    if (!m_longest->isActive())
        m_longest->start();
}

void WritingTracker::flush() {
    if (m_replaying)
        settleReplay();
    if (m_dirty)
        save();
}

void WritingTracker::save() {
    m_pause->stop();
    m_longest->stop();
    // A change a sheet never told (one made inside another's notice) is
    // found here; the next change then carries the difference.
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets.at(i) && !m_counters.at(size_t(i)).verify(m_sheets.at(i)))
            qCWarning(lcSave) << "写作统计的字数与文档不符，已重新统计";
    }
    if (!m_historyUsable)
        return;
    QString error;
    if (!m_history.save(m_path, &error)) {
        // Kept in memory and tried again after the next change.
        setProblem(QStringLiteral("写作记录没能保存：%1").arg(error));
        return;
    }
    m_dirty = false;
    setProblem(QString());
}

void WritingTracker::setProblem(const QString& text) {
    if (text == m_problem)
        return;
    m_problem = text;
    if (!text.isEmpty())
        qCWarning(lcSave).noquote() << text;
    Q_EMIT problemChanged(text);
}

} // namespace yz::progress
