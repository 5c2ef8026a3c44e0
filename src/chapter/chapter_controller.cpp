#include "chapter_controller.h"

#include "backup_names.h"
#include "editor_event_watcher.h"
#include "file_name_rule.h"
#include "status_texts.h"
#include "typing_journal.h"
#include "word_counter.h"

#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page_facet.h"
#include "editor/sheet_facet.h"
#include "platform/clock.h"
#include "platform/log_categories.h"
#include "platform/prompter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTextDocument>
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
      m_watcher(new EditorEventWatcher(this)),
      m_journal(new TypingJournal(
          dir.typingJournal(), editor,
          [this](QString* target, QString* name) {
              *target = m_owner.isOwned() ? m_owner.path() : QString();
              *name = m_owner.isOwned() ? m_working.chapter() : QString();
          },
          this)),
      m_previous(LastDocument::read(dir)),
      m_tally(dir.tallyFile(), dir.inData(QStringLiteral("设置/今日字数已计.txt"))) {
    // The record is written again only once the document has another home.
    m_recorded = m_previous;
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
        // Every save clears the modified flag, the backups' too; a change
        // after any of them is also a change the chapter file has not got.
        connect(m_editor, &editor::DocumentEditor::modifiedChanged, this, [this](bool modified) {
            if (modified)
                m_chapterBehind = true;
        });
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
    // What the catalog's selection names, before the document's own file
    // takes over the working chapter's names.
    m_selection = m_working.chapterTarget(m_dir);
    takeWorkingFromOwner();
    if (followed.bookWithoutVolumes && !quiet)
        showNoVolumeMessage();
    if (!m_editor)
        return;

    m_chapterCount = WordCounter::count(m_editor->sheetFacet()->currentSheetText());
    m_tally.refresh(m_chapterCount, documentFile());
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

ChapterController::ChapterTarget ChapterController::chapterTarget() const {
    ChapterTarget target;
    const QString autoBackup =
        DataDir::join(m_dir.backups(), BackupNames::fileName(CopyKind::Automatic, m_working.chapter(), {}));
    switch (m_owner.state()) {
    case ChapterOwner::State::Owned: {
        // A draft moves into the chapter a selected volume names while that
        // file does not exist yet (its 默认章节), as text of no file would.
        if (m_owner.kind() == ChapterOwner::Kind::Draft &&
            m_selection.status == WorkingChapter::ChapterTarget::Status::Save &&
            !QFileInfo::exists(m_selection.path) && !QFileInfo(m_selection.path).isSymLink()) {
            target.path = m_selection.path;
            target.status = ChapterTarget::Status::Write;
            target.adopt = true;
            return target;
        }
        target.path = m_owner.path();
        const QString folder = QFileInfo(target.path).absolutePath();
        if (DataDir::exists(folder)) {
            target.status = ChapterTarget::Status::Write;
        } else {
            target.notice = QStringLiteral("未写入章节文件 %1：它所在的文件夹已不存在。文字保存在 %2")
                                .arg(target.path, autoBackup);
        }
        return target;
    }
    case ChapterOwner::State::Deleted:
        target.notice = QStringLiteral("章节“%1”已在目录中删除，不再写入。文字保存在 %2")
                            .arg(m_working.chapter(), autoBackup);
        return target;
    case ChapterOwner::State::None:
        break;
    }
    // A document of no chapter goes only into a chapter file that does not
    // exist yet (a volume's 默认章节): any existing file belongs to a document
    // of its own. Text that finds no chapter is kept in a draft of its own.
    const WorkingChapter::ChapterTarget& selected = m_selection;
    target.path = selected.path;
    switch (selected.status) {
    case WorkingChapter::ChapterTarget::Status::BadName:
        target.status = ChapterTarget::Status::BadName;
        return target;
    case WorkingChapter::ChapterTarget::Status::Skip:
        break;
    case WorkingChapter::ChapterTarget::Status::Save:
        if (!QFileInfo::exists(target.path)) {
            target.status = ChapterTarget::Status::Write;
            target.adopt = true;
            return target;
        }
        break;
    }
    if (!hasContent()) {
        target.path.clear();
        return target; // nothing to keep yet
    }
    target.path = newDraftPath();
    if (target.path.isEmpty()) {
        target.notice =
            QStringLiteral("无法新建草稿文件夹 %1。文字保存在 %2").arg(m_dir.drafts(), autoBackup);
        return target;
    }
    target.status = ChapterTarget::Status::Write;
    target.adopt = true;
    target.kind = ChapterOwner::Kind::Draft;
    return target;
}

QString ChapterController::newDraftPath() const {
    if (!QDir().mkpath(m_dir.drafts()))
        return QString();
    const QString stem =
        DataDir::join(m_dir.drafts(), BackupNames::timeText(m_clock->now()) + QStringLiteral("草稿"));
    QString path = stem + QStringLiteral(".ewd");
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = stem + QStringLiteral("-%1.ewd").arg(n);
    return path;
}

bool ChapterController::hasContent() const {
    // Blank lines alone are nothing to keep.
    const editor::EditorDocument& document = m_editor->document();
    if (document.sheetCount() > 1 || !document.objects().isEmpty())
        return true;
    const QString text = document.current()->toPlainText();
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
}

void ChapterController::takeWorkingFromOwner() {
    QString book, volume, chapter;
    if (m_owner.names(m_dir.books(), &book, &volume, &chapter))
        m_working.hold(book, volume, chapter);
}

void ChapterController::ownerChanged() {
    takeWorkingFromOwner();
    LastDocument::Kind kind = LastDocument::Kind::None;
    if (m_owner.isOwned()) {
        switch (m_owner.kind()) {
        case ChapterOwner::Kind::Chapter:
            kind = LastDocument::Kind::Chapter;
            break;
        case ChapterOwner::Kind::File:
            kind = LastDocument::Kind::File;
            break;
        case ChapterOwner::Kind::Draft:
            kind = LastDocument::Kind::Draft;
            break;
        }
    }
    const LastDocument record = LastDocument::of(m_dir, kind, m_owner.isOwned() ? m_owner.path() : QString());
    if (record == m_recorded)
        return;
    QString error;
    if (record.write(m_dir, &error))
        m_recorded = record;
    else
        qCWarning(lcSave).noquote() << "没能记下当前文档：" << error;
}

void ChapterController::saveChapterAndBackup() {
    const ChapterTarget target = chapterTarget();
    if (target.adopt) {
        // A new home first (a draft, a volume's 默认章节): the automatic copy
        // then carries its name, not the name of nothing.
        writeChapter(target, false, nullptr);
        saveBackup(CopyKind::Automatic);
        return;
    }
    // Turning a long document into file bytes is the slow part of a refresh,
    // so it is done once: the automatic backup is saved (which also leaves the
    // document path on it), and the chapter file receives the same bytes.
    const bool backedUp = !saveBackup(CopyKind::Automatic).isEmpty();
    writeChapter(target, backedUp, nullptr);
}

bool ChapterController::saveChapterFile(QString* error) {
    return writeChapter(chapterTarget(), false, error);
}

bool ChapterController::writeChapter(const ChapterTarget& target, bool copyOfBackup, QString* error) {
    setNotice(target.notice);
    QString why;
    bool written = false;
    switch (target.status) {
    case ChapterTarget::Status::Write:
        written =
            copyOfBackup ? m_editor->writeCopy(target.path, &why) : m_editor->saveToPath(target.path, &why);
        if (written) {
            if (!m_editor->lastWriteUnchanged())
                qCInfo(lcSave).noquote() << "章节文件已写入" << target.path;
            chapterWritten(target);
        } else
            reportFailure(CopyKind::Chapter, target.path, why);
        break;
    case ChapterTarget::Status::BadName:
        why = QStringLiteral("名称中含有不能用在文件名里的字符");
        reportFailure(CopyKind::Chapter, target.path, why);
        break;
    case ChapterTarget::Status::Skip:
        // Left alone on purpose: no failure; the notice says where the text is.
        why = target.notice;
        reportSuccess(CopyKind::Chapter);
        break;
    }
    if (error)
        *error = why;
    publishState();
    return written;
}

void ChapterController::chapterWritten(const ChapterTarget& target) {
    reportSuccess(CopyKind::Chapter);
    m_chapterBehind = false;
    if (target.adopt) {
        m_owner.adopt(target.path, target.kind);
        if (target.kind == ChapterOwner::Kind::Draft)
            qCInfo(lcSave).noquote() << "不属于任何章节或文件的文字存为草稿" << target.path;
        ownerChanged();
    }
}

bool ChapterController::chapterBehind() const {
    return m_chapterBehind || m_editor->isModified();
}

void ChapterController::setNotice(const QString& text) {
    m_health.setNotice(text);
}

void ChapterController::publishState() {
    const QString text = m_health.text();
    if (text == m_publishedState)
        return;
    m_publishedState = text;
    Q_EMIT saveStateChanged(text);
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
        if (!m_editor->lastWriteUnchanged())
            qCDebug(lcSave).noquote() << copyKindLabel(kind) << "已写入" << path;
        reportSuccess(kind);
        return true;
    }
    reportFailure(kind, path, error);
    return false;
}

void ChapterController::reportSuccess(CopyKind kind) {
    m_health.succeeded(copyKindLabel(kind));
    // The backup copies share one folder: once one of them is written again,
    // the trouble of the others is over too (a name that is too long for one
    // of them shows again at its next attempt).
    if (kind != CopyKind::Chapter)
        for (int k = int(CopyKind::Automatic); k < copyKindCount; ++k)
            m_health.succeeded(copyKindLabel(CopyKind(k)));
    publishState();
}

void ChapterController::reportFailure(CopyKind kind, const QString& path, const QString& error) {
    qCWarning(lcSave).noquote() << copyKindLabel(kind) << "保存失败" << path << "—" << error;
    m_health.failed(copyKindLabel(kind), error);
    publishState();
    if (kind == CopyKind::Manual) {
        // The author asked for this copy and waits for an answer, every time.
        MessageRequest request;
        request.text = QStringLiteral("手动保存失败：%1\n原因：%2\n文字仍在编辑器中。")
                           .arg(path, SaveHealth::plainReason(error));
        request.icon = MessageIcon::Warning;
        const QScopedValueRollback<bool> prompting(m_inPrompt, true);
        m_prompter->message(request);
    }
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
    if (!m_tally.writeAtShutdown(&error)) {
        m_health.failed(QStringLiteral("今日字数"), error);
        publishState();
    }
    saveBackup(CopyKind::ClosingCapsule);
    // A clean end: what the journal would keep is in the files by now, or
    // was let go by the author's own 否 in the close prompt.
    m_journal->discard();
    m_shutDown = true;
    m_statusTimer->stop();
    m_backupTimer->stop();
}

void ChapterController::beforeChapterSwitch() {
    if (!m_shutDown && m_editor)
        keepText();
}

bool ChapterController::keepTextAtEnd() {
    return m_shutDown || !m_editor || keepText();
}

void ChapterController::chapterOpenFinished(const QString& path, bool opened) {
    if (!opened)
        return;
    m_owner.adopt(path, ChapterOwner::Kind::Chapter);
    m_chapterBehind = false;
    ownerChanged();
    showStatusNow();
}

void ChapterController::fileOpenFinished(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    m_owner.adopt(file, ChapterOwner::isChapterFile(m_dir.books(), file) ? ChapterOwner::Kind::Chapter
                                                                         : ChapterOwner::Kind::File);
    m_chapterBehind = false;
    ownerChanged();
    showStatusNow();
}

void ChapterController::draftOpenFinished(const QString& path) {
    m_owner.adopt(QFileInfo(path).absoluteFilePath(), ChapterOwner::Kind::Draft);
    m_chapterBehind = false;
    ownerChanged();
    showStatusNow();
}

void ChapterController::looseTextLoaded() {
    m_owner.release();
    m_chapterBehind = false;
    ownerChanged();
}

bool ChapterController::isUntouched() const {
    return m_editor && m_owner.state() == ChapterOwner::State::None && !m_editor->isModified() &&
           !hasContent();
}

void ChapterController::showStatusNow() {
    if (m_shutDown || !m_editor)
        return;
    // The caption, tab and header of the document just opened, at once. They
    // are the program's texts, not the author's change: the document does
    // not count as modified for them, yet its file takes them at the next
    // refresh.
    const bool wasModified = m_editor->isModified();
    const bool wasBehind = m_chapterBehind;
    m_chapterCount = WordCounter::count(m_editor->sheetFacet()->currentSheetText());
    m_tally.refresh(m_chapterCount, documentFile());
    showStatusTexts();
    // A chapter only looked at is not written for them; the next refresh
    // (a click into it) brings them into the file.
    if (!wasModified) {
        m_editor->setModified(false);
        m_chapterBehind = wasBehind;
    }
}

bool ChapterController::beforeDocumentReplaced() {
    if (m_shutDown || !m_editor)
        return true;
    return keepText();
}

bool ChapterController::keepText() {
    if (!m_owner.isOwned() && m_owner.state() != ChapterOwner::State::Deleted) {
        // Text of no file goes into a draft before it leaves the editor.
        if (!hasContent())
            return true;
        const ChapterTarget target = chapterTarget();
        if (target.status == ChapterTarget::Status::Write && writeChapter(target, false, nullptr))
            return true;
        saveBackup(CopyKind::Automatic);
        return !m_editor->isModified();
    }
    if (!chapterBehind() || saveChapterFile(nullptr))
        return true;
    // No chapter file could take the text: at least the backup keeps it.
    // Every save clears the modified flag, so a flag still set means that
    // the text since the last copy is on disk nowhere.
    saveBackup(CopyKind::Automatic);
    return !m_editor->isModified();
}

void ChapterController::onItemRenamed(int depth, const QString& name) {
    m_working.rename(depth, name);
    m_selection = m_working.chapterTarget(m_dir);
    takeWorkingFromOwner();
}

void ChapterController::entryRenamed(const QString& oldPath, const QString& newPath) {
    m_owner.entryRenamed(oldPath, newPath);
    m_tally.documentRenamed(oldPath, newPath);
    m_selection = {}; // named by the old path: taken anew at the next refresh
    ownerChanged();
    m_journal->follow();
}

void ChapterController::entryRemoved(const QString& path) {
    m_owner.entryRemoved(path);
    m_selection = {};
    m_working.forgetSelection();
    ownerChanged();
}

std::optional<bool> ChapterController::saveChapterNow(QString* error) {
    if (m_shutDown || !m_editor)
        return std::nullopt;
    // A document of no file yet is saved as ever: to its document path, or
    // through "另存为"; the refresh keeps its text in a draft meanwhile.
    if (m_owner.state() == ChapterOwner::State::None)
        return std::nullopt;
    refresh();
    if (m_owner.isOwned() && !chapterBehind())
        return true;
    // The refresh did not write it (it failed, or a refresh was running
    // already): one direct attempt, which also gives the reason.
    return saveChapterFile(error);
}

void ChapterController::setChecks(bool timedOn, bool timedOff) {
    m_stoppedMark = timedOff;
    if (m_timedOn)
        m_timedOn->setChecked(timedOn);
    if (m_timedOff)
        m_timedOff->setChecked(timedOff);
}

} // namespace yz::chapter
