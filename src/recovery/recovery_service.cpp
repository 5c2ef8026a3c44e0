#include "recovery_service.h"

#include "backup_browser.h"
#include "copy_reader.h"
#include "recovery_window.h"
#include "retention.h"

#include "chapter/chapter_controller.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "platform/clock.h"
#include "platform/log_categories.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

namespace yz::recovery {

RecoveryService::RecoveryService(const DataDir& dir, const Clock* clock, Prompter* prompter,
                                 editor::DocumentEditor* editor, chapter::ChapterController* chapter,
                                 QWidget* mainWindow, QObject* parent)
    : QObject(parent), m_dir(dir), m_clock(clock), m_prompter(prompter), m_editor(editor), m_chapter(chapter),
      m_mainWindow(mainWindow), m_marker(dir) {}

RecoveryService::~RecoveryService() {
    delete m_browser;
    delete m_window;
}

BackupBrowser* RecoveryService::browser() const {
    return m_browser;
}

RecoveryWindow* RecoveryService::recoveryWindow() const {
    return m_window;
}

void RecoveryService::scanAtStart() {
    m_lastRun = m_marker.begin(m_clock->now());
    m_scan = CrashScan::scan(m_dir, m_lastRun);
}

void RecoveryService::offerAtStart() {
    Retention(m_dir).prune();
    if (m_scan.offers.isEmpty()) {
        // Leftovers that hold nothing new (older than their target, the same
        // text, damaged) are just removed.
        for (const QString& leftover : std::as_const(m_scan.leftovers))
            QFile::remove(leftover);
        return;
    }
    // Before the author is asked anything: this run's typing overwrites the
    // journal and the automatic copies the offer was read from.
    for (RecoveryOffer& offer : m_scan.offers) {
        QString error;
        offer.keptCopy = CrashScan::keepOffered(offer, m_dir, &error);
        if (offer.keptCopy.isEmpty())
            qCWarning(lcSave).noquote() << "崩溃前副本没能写入：" << offer.chapterName << error;
        else
            qCInfo(lcSave).noquote() << "崩溃前的文字另存为" << offer.keptCopy;
    }
    m_window = new RecoveryWindow(m_dir, m_clock, m_prompter, std::move(m_scan), m_mainWindow);
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->setOpenInEditor([this](const QByteArray& bytes) { openInEditor(bytes); });
    m_scan = {};
    m_window->show();
    bringToFront(m_window);
}

void RecoveryService::cleanEnd() {
    m_marker.end();
}

void RecoveryService::pruneOldCopies() {
    Retention(m_dir).prune();
}

void RecoveryService::openInEditor(const QByteArray& bytes) {
    const CopyText copy = CopyReader::fromBytes(bytes);
    if (!m_editor || !copy.ok())
        return;
    // The document in the editor goes into its own file first; the text of
    // no chapter then comes back as a document of no file, changed, so the
    // next refresh keeps it in a draft of its own.
    if (!m_chapter->beforeDocumentReplaced()) {
        m_prompter->inform(
            QStringLiteral("编辑器中的文字没能保存（原因见状态栏），为免丢失，暂不打开这份副本。"));
        return;
    }
    m_editor->document().load(copy.content);
    m_editor->document().setModified(true);
    m_chapter->looseTextLoaded();
}

void RecoveryService::replaceDocument(const editor::EwdContent& content) {
    editor::EditorDocument& document = m_editor->document();
    const bool textOnly = content.sheets.size() == 1 && content.sheets.first().plain &&
                          content.objects.isEmpty() && content.revisions.isEmpty() && !content.revisionMode &&
                          document.sheetCount() == 1 && document.objects().isEmpty() &&
                          !document.revisionMode() && document.page() == content.page;
    if (textOnly) {
        // A chapter of plain text (most are) takes the copy's text as one
        // edit, so Ctrl+Z in the editor takes the restore back as well.
        QTextCursor cursor(document.current());
        if (m_beginToolEdit)
            m_beginToolEdit();
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.insertText(content.sheets.first().html);
        cursor.endEditBlock();
        if (m_endToolEdit)
            m_endToolEdit();
    } else {
        document.load(content);
    }
    document.setModified(true);
}

void RecoveryService::showBrowser() {
    if (!m_browser) {
        RestoreHost host;
        host.chapterName = [this] { return m_chapter->workingChapter().chapter(); };
        host.chapterFolder = [this] {
            const chapter::WorkingChapter& working = m_chapter->workingChapter();
            if (working.book().isEmpty() || working.volume().isEmpty())
                return QString();
            const QString folder =
                QDir(QDir(m_dir.books()).filePath(working.book())).filePath(working.volume());
            return QFileInfo(folder).isDir() ? folder : QString();
        };
        host.currentContent = [this] {
            return m_editor ? m_editor->document().toContent() : editor::EwdContent();
        };
        host.writeCurrentCopy = [this](const QString& path, QString* error) {
            return m_editor && m_editor->writeCopy(path, error);
        };
        host.replaceDocument = [this](const editor::EwdContent& content) {
            if (!m_editor)
                return;
            replaceDocument(content);
            // The document stays with its chapter and counts as changed: the
            // refresh writes it into the chapter file and the automatic copy.
            m_chapter->refresh();
        };
        m_browser = new BackupBrowser(m_dir, m_clock, m_prompter, std::move(host), m_mainWindow);
        connect(m_browser, &BackupBrowser::recycleBinRequested, this, &RecoveryService::recycleBinRequested);
    } else {
        m_browser->reload();
    }
    m_browser->show();
    bringToFront(m_browser);
}

void RecoveryService::bringToFront(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace yz::recovery
