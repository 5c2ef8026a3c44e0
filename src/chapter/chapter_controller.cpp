#include "chapter_controller.h"

#include "backup_names.h"
#include "editor_event_watcher.h"
#include "file_name_rule.h"
#include "status_texts.h"
#include "word_counter.h"

#include "editor/document_editor.h"
#include "editor/page_facet.h"
#include "editor/sheet_facet.h"
#include "platform/clock.h"
#include "platform/prompter.h"

#include <QAction>
#include <QScopedValueRollback>
#include <QTimer>

namespace yz::chapter {

namespace {

constexpr int statusPeriodMs = 10000;
constexpr int backupStartPeriodMs = 30000;
constexpr int timedPeriodMs = 300000;

} // namespace

ChapterController::ChapterController(const DataDir& dir, editor::DocumentEditor* editor, Prompter* prompter,
                                     const Clock* clock, QObject* parent)
    : QObject(parent), m_dir(dir), m_editor(editor), m_prompter(prompter), m_clock(clock),
      m_statusTimer(new QTimer(this)), m_backupTimer(new QTimer(this)),
      m_watcher(new EditorEventWatcher(this)), m_tally(dir.tallyFile()) {
    m_statusTimer->setObjectName(QStringLiteral("时钟2"));
    m_backupTimer->setObjectName(QStringLiteral("时钟1"));
    connect(m_statusTimer, &QTimer::timeout, this, &ChapterController::refresh);
    connect(m_backupTimer, &QTimer::timeout, this, &ChapterController::onBackupTimer);
    m_statusTimer->start(statusPeriodMs);
    m_backupTimer->start(backupStartPeriodMs);

    connect(m_watcher, &EditorEventWatcher::leftPressed, this, &ChapterController::refresh);
    connect(m_watcher, &EditorEventWatcher::focusGained, this, &ChapterController::onFocusGained);
    connect(m_watcher, &EditorEventWatcher::focusLost, this, &ChapterController::onFocusLost);
    connect(m_watcher, &EditorEventWatcher::enterPressed, this, [this] { onEnter(CopyKind::Enter1); });
    if (m_editor) {
        m_watcher->watch(m_editor->textView());
        connect(m_editor, &editor::DocumentEditor::leftButtonDown, this, &ChapterController::refresh);
        connect(m_editor, &editor::DocumentEditor::keyNotified, this, [this](int keyCode) {
            if (keyCode == 13)
                onEnter(CopyKind::Enter2);
        });
    }
}

ChapterController::~ChapterController() = default;

void ChapterController::setCatalog(const catalog::CatalogCursor* cursor) {
    m_catalog = cursor;
}

void ChapterController::setCaptionSink(std::function<void(const QString&)> sink) {
    m_captionSink = std::move(sink);
}

void ChapterController::setTimedSavingActions(QAction* timedOn, QAction* timedOff) {
    m_timedOn = timedOn;
    m_timedOff = timedOff;
    setChecks(m_timedSaving, m_stoppedMark);
}

void ChapterController::refresh() {
    if (m_shutDown || !m_editor)
        return;
    m_statusTimer->start(statusPeriodMs);
    // A refresh asked for while one runs (only possible from inside a message
    // box's own event loop) would redo the same work on the same text.
    if (m_refreshing)
        return;
    const QScopedValueRollback<bool> running(m_refreshing, true);
    const bool quiet = std::exchange(m_quietRefresh, false);

    const WorkingChapter::FollowResult followed = m_working.follow(m_catalog, m_dir);
    if (followed.bookWithoutVolumes && !quiet)
        showNoVolumeMessage();
    if (!m_editor)
        return;

    m_chapterCount = WordCounter::count(m_editor->sheetFacet()->currentSheetText());
    m_tally.refresh(m_chapterCount);
    showStatusTexts();
    saveChapterAndBackup();
}

void ChapterController::showNoVolumeMessage() {
    const QScopedValueRollback<bool> prompting(m_inPrompt, true);
    m_prompter->inform(QStringLiteral("请新建卷、章后再进行创作！"));
}

void ChapterController::showStatusTexts() {
    const QString& book = m_working.book();
    const QString& volume = m_working.volume();
    const QString& chapter = m_working.chapter();
    m_caption = StatusTexts::caption(book, volume, chapter, m_chapterCount, m_tally.today());
    if (m_captionSink)
        m_captionSink(m_caption);

    editor::SheetFacet* sheets = m_editor->sheetFacet();
    sheets->renameSheet(sheets->currentSheetName(), StatusTexts::sheetName(m_chapterCount));
    const QString pageText = StatusTexts::pageText(book, volume, chapter, m_chapterCount);
    m_editor->pageFacet()->setHeaderText(pageText, 0);
    m_editor->pageFacet()->setFooterText(pageText, 0);
}

void ChapterController::saveChapterAndBackup() {
    const WorkingChapter::ChapterTarget target = m_working.chapterTarget(m_dir);
    // Turning a long document into file bytes is the slow part of a refresh,
    // so it is done once: the automatic backup is saved (which also leaves the
    // document path on it), and the chapter file receives the same bytes.
    const QString backup = saveBackup(CopyKind::Automatic);
    switch (target.status) {
    case WorkingChapter::ChapterTarget::Status::Save:
        if (chapterSavesWait()) {
            reportFailure(CopyKind::Chapter, m_unopenedChapter,
                          QStringLiteral("该章节未能打开，编辑器中是另一份文档，不会保存到章节文件"));
            break;
        }
        if (backup.isEmpty())
            saveTo(CopyKind::Chapter, target.path);
        else
            writeChapterCopy(target.path);
        break;
    case WorkingChapter::ChapterTarget::Status::BadName:
        reportBadName(target.path);
        break;
    case WorkingChapter::ChapterTarget::Status::Skip:
        break;
    }
}

void ChapterController::writeChapterCopy(const QString& path) {
    // The editor writes the bytes it has just written for the backup again,
    // without turning the document into bytes a second time; the document
    // path stays on the backup.
    QString error;
    if (m_editor->writeCopy(path, &error))
        m_latch.succeeded(CopyKind::Chapter);
    else
        reportFailure(CopyKind::Chapter, path, error);
}

void ChapterController::reportBadName(const QString& path) {
    reportFailure(CopyKind::Chapter, path, QStringLiteral("名称中含有不能用在文件名里的字符"));
}

QString ChapterController::saveBackup(CopyKind kind) {
    const QString name = BackupNames::fileName(kind, m_working.chapter(), m_clock->now());
    const QString path = DataDir::join(m_dir.backups(), name);
    if (!FileNameRule::isSingleName(name)) {
        reportFailure(kind, path, QStringLiteral("章节名中含有不能用在文件名里的字符"));
        return QString();
    }
    return saveTo(kind, path) ? path : QString();
}

bool ChapterController::saveTo(CopyKind kind, const QString& path) {
    if (!m_editor)
        return false;
    QString error;
    // The editor stays silent when given errorOut: its own message box would
    // take the focus, and the focus coming back would save and fail again.
    if (m_editor->saveToPath(path, &error)) {
        m_latch.succeeded(kind);
        return true;
    }
    reportFailure(kind, path, error);
    return false;
}

void ChapterController::reportFailure(CopyKind kind, const QString& path, const QString& error) {
    if (!m_latch.failed(kind))
        return;
    const QString text = QStringLiteral("%1保存失败：%2（%3）。文字仍在编辑器中；恢复正常之前不再重复提示。")
                             .arg(copyKindLabel(kind), path, error);
    if (kind == CopyKind::Manual) {
        // The author asked for this copy and waits for an answer.
        MessageRequest request;
        request.text = text;
        request.icon = MessageIcon::Warning;
        const QScopedValueRollback<bool> prompting(m_inPrompt, true);
        m_prompter->message(request);
        return;
    }
    Q_EMIT saveProblem(text);
}

void ChapterController::onFocusGained() {
    if (m_shutDown)
        return;
    // The focus comes back from a message box of ours: refresh as always, but
    // do not show that box again, or closing it would bring it back forever.
    if (m_promptFocusDebt > 0) {
        --m_promptFocusDebt;
        m_quietRefresh = true;
    }
    refresh();
    m_quietRefresh = false;
}

void ChapterController::onFocusLost() {
    if (m_shutDown)
        return;
    if (m_inPrompt)
        ++m_promptFocusDebt;
    m_statusTimer->stop();
    saveBackup(CopyKind::Capsule);
}

void ChapterController::onEnter(CopyKind kind) {
    if (m_shutDown)
        return;
    saveBackup(kind);
    refresh();
}

void ChapterController::onBackupTimer() {
    if (m_shutDown || !m_timedSaving)
        return;
    writeTimedBackup();
}

void ChapterController::writeTimedBackup() {
    m_backupTimer->start(timedPeriodMs);
    saveBackup(CopyKind::Timed);
}

void ChapterController::startTimedSaving() {
    if (m_shutDown)
        return;
    m_timedSaving = true;
    setChecks(true, false);
    writeTimedBackup();
}

void ChapterController::stopTimedSaving() {
    if (m_shutDown)
        return;
    m_backupTimer->stop();
    m_timedSaving = false;
    setChecks(false, true);
}

void ChapterController::manualSave() {
    if (m_shutDown)
        return;
    m_timedSaving = false;
    setChecks(false, false);
    if (!saveBackup(CopyKind::Manual).isEmpty()) {
        const QScopedValueRollback<bool> prompting(m_inPrompt, true);
        m_prompter->inform(QStringLiteral("手动保存成功！"));
    }
}

void ChapterController::shutdown() {
    if (m_shutDown)
        return;
    QString error;
    if (!m_tally.writeAtShutdown(&error))
        Q_EMIT saveProblem(QStringLiteral("今日字数保存失败：%1（%2）").arg(m_dir.tallyFile(), error));
    saveBackup(CopyKind::ClosingCapsule);
    m_shutDown = true;
    m_statusTimer->stop();
    m_backupTimer->stop();
}

void ChapterController::beforeChapterSwitch() {
    if (m_shutDown || !m_editor || !m_editor->isModified())
        return;
    const WorkingChapter::ChapterTarget target = m_working.chapterTarget(m_dir);
    if (target.status == WorkingChapter::ChapterTarget::Status::Save && !chapterSavesWait() &&
        saveTo(CopyKind::Chapter, target.path))
        return;
    if (target.status == WorkingChapter::ChapterTarget::Status::BadName)
        reportBadName(target.path);
    // No chapter file could take the text: at least the backup keeps it
    // before the editor opens the other chapter.
    saveBackup(CopyKind::Automatic);
}

void ChapterController::chapterOpenFinished(const QString& path, bool opened) {
    m_unopenedChapter = opened ? QString() : path;
}

void ChapterController::onItemRenamed(int depth, const QString& name) {
    m_working.rename(depth, name);
}

void ChapterController::setChecks(bool timedOn, bool timedOff) {
    m_stoppedMark = timedOff;
    if (m_timedOn)
        m_timedOn->setChecked(timedOn);
    if (m_timedOff)
        m_timedOff->setChecked(timedOff);
}

} // namespace yz::chapter
