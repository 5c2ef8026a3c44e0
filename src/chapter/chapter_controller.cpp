#include "chapter_controller.h"

#include "copy_writer.h"
#include "editor_event_watcher.h"
#include "status_texts.h"
#include "timed_saving.h"
#include "typing_journal.h"
#include "word_counter.h"

#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page_facet.h"
#include "editor/sheet_facet.h"
#include "platform/clock.h"
#include "platform/log_categories.h"
#include "platform/prompter.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTimer>

namespace yz::chapter {

namespace {

constexpr int statusPeriodMs = 10000;

} // namespace

ChapterController::ChapterController(const DataDir& dir, editor::DocumentEditor* editor, Prompter* prompter,
                                     const Clock* clock, QObject* parent)
    : QObject(parent), m_dir(dir), m_editor(editor), m_prompter(prompter), m_clock(clock),
      m_statusTimer(new QTimer(this)),
      m_writer(new CopyWriter(dir, editor, prompter, clock, &m_prompts, this)),
      m_timed(new TimedSaving(
          m_writer, prompter, &m_prompts, [this] { return m_working.chapter(); }, this)),
      m_watcher(new EditorEventWatcher(this)), m_home(dir, clock),
      m_journal(new TypingJournal(
          dir.typingJournal(), editor,
          [this](QString* target, QString* name) {
              *target = owner().isOwned() ? owner().path() : QString();
              *name = owner().isOwned() ? m_working.chapter() : QString();
          },
          this)),
      m_tally(dir.tallyFile(), dir.inData(QStringLiteral("设置/今日字数已计.txt"))) {
    m_statusTimer->setObjectName(QStringLiteral("时钟2"));
    connect(m_statusTimer, &QTimer::timeout, this, &ChapterController::refresh);
    m_statusTimer->start(statusPeriodMs);
    connect(m_writer, &CopyWriter::saveStateChanged, this, &ChapterController::saveStateChanged);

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
    m_timed->setActions(timedOn, timedOff);
}

bool ChapterController::isTimedSaving() const {
    return m_timed->isOn();
}

QTimer* ChapterController::backupTimer() const {
    return m_timed->timer();
}

QString ChapterController::saveStateText() const {
    return m_writer->stateText();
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
    const QScopedValueRollback<bool> prompting(m_prompts.inPrompt, true);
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

ChapterTarget ChapterController::chapterTarget() const {
    return m_home.target(m_selection, m_working.chapter(), hasContent());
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
    if (owner().names(m_dir.books(), &book, &volume, &chapter))
        m_working.hold(book, volume, chapter);
}

void ChapterController::ownerChanged() {
    takeWorkingFromOwner();
    m_tally.documentAdopted(documentFile());
    m_home.record();
    if (documentFile() != m_announcedFile) {
        m_announcedFile = documentFile();
        Q_EMIT documentFileChanged(m_announcedFile);
    }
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
    const bool written = m_writer->writeChapter(target, copyOfBackup, error);
    if (written) {
        m_chapterBehind = false;
        if (target.adopt) {
            m_home.owner().adopt(target.path, target.kind);
            if (target.kind == ChapterOwner::Kind::Draft)
                qCInfo(lcSave).noquote() << "不属于任何章节或文件的文字存为草稿" << target.path;
            ownerChanged();
        }
    }
    return written;
}

bool ChapterController::chapterBehind() const {
    return m_chapterBehind || m_editor->isModified();
}

QString ChapterController::saveBackup(CopyKind kind) {
    return m_writer->saveBackup(kind, m_working.chapter());
}

void ChapterController::onFocusGained() {
    if (m_shutDown)
        return;
    // The focus comes back from a message box of ours: refresh as always, but
    // do not show that box again, or closing it would bring it back forever.
    if (m_prompts.focusDebt > 0) {
        --m_prompts.focusDebt;
        m_quietRefresh = true;
    }
    refresh();
    m_quietRefresh = false;
}

void ChapterController::onFocusLost() {
    if (m_shutDown)
        return;
    if (m_prompts.inPrompt)
        ++m_prompts.focusDebt;
    m_statusTimer->stop();
    saveBackup(CopyKind::Capsule);
}

void ChapterController::onEnter(CopyKind kind) {
    if (m_shutDown)
        return;
    saveBackup(kind);
    refresh();
}

void ChapterController::startTimedSaving() {
    m_timed->start();
}

void ChapterController::stopTimedSaving() {
    m_timed->stop();
}

void ChapterController::manualSave() {
    m_timed->manual();
}

void ChapterController::shutdown() {
    if (m_shutDown)
        return;
    QString error;
    if (!m_tally.writeAtShutdown(&error))
        m_writer->reportOtherFailure(QStringLiteral("今日字数"), error);
    saveBackup(CopyKind::ClosingCapsule);
    // A clean end: what the journal would keep is in the files by now, or
    // was let go by the author's own 否 in the close prompt.
    m_journal->discard();
    m_shutDown = true;
    m_statusTimer->stop();
    m_timed->shutdown();
}

void ChapterController::beforeChapterSwitch() {
    if (!m_shutDown && m_editor)
        keepText();
}

bool ChapterController::keepTextAtEnd() {
    return m_shutDown || !m_editor || keepText();
}

void ChapterController::chapterOpenFinished(const QString& path, bool opened) {
    if (opened)
        documentOpened(path, ChapterOwner::Kind::Chapter);
}

void ChapterController::fileOpenFinished(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    documentOpened(file, ChapterOwner::isChapterFile(m_dir.books(), file) ? ChapterOwner::Kind::Chapter
                                                                          : ChapterOwner::Kind::File);
}

void ChapterController::draftOpenFinished(const QString& path) {
    documentOpened(QFileInfo(path).absoluteFilePath(), ChapterOwner::Kind::Draft);
}

void ChapterController::documentOpened(const QString& file, ChapterOwner::Kind kind) {
    m_home.owner().adopt(file, kind);
    m_chapterBehind = false;
    ownerChanged();
    showStatusNow();
}

void ChapterController::looseTextLoaded() {
    m_home.owner().release();
    m_chapterBehind = false;
    ownerChanged();
}

bool ChapterController::isUntouched() const {
    return m_editor && owner().state() == ChapterOwner::State::None && !m_editor->isModified() &&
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
    if (!owner().isOwned() && owner().state() != ChapterOwner::State::Deleted) {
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
    m_home.owner().entryRenamed(oldPath, newPath);
    m_tally.documentRenamed(oldPath, newPath);
    m_selection = {}; // named by the old path: taken anew at the next refresh
    ownerChanged();
    m_journal->follow();
}

void ChapterController::entryRemoved(const QString& path) {
    m_home.owner().entryRemoved(path);
    m_selection = {};
    m_working.forgetSelection();
    ownerChanged();
}

void ChapterController::entryRestored(const QString& path) {
    m_home.owner().entryRestored(path);
    m_selection = {};
    ownerChanged();
    m_journal->follow();
}

std::optional<bool> ChapterController::saveChapterNow(QString* error) {
    if (m_shutDown || !m_editor)
        return std::nullopt;
    // A document of no file yet is saved as ever: to its document path, or
    // through "另存为"; the refresh keeps its text in a draft meanwhile.
    if (owner().state() == ChapterOwner::State::None)
        return std::nullopt;
    refresh();
    if (owner().isOwned() && !chapterBehind())
        return true;
    // The refresh did not write it (it failed, or a refresh was running
    // already): one direct attempt, which also gives the reason.
    return saveChapterFile(error);
}

} // namespace yz::chapter
