/*
 * Carries out the publishing menu commands against a Host of paths, callbacks and widgets supplied
 * by the caller. The export, search and sensitive-word windows are created on first use and reused
 * while they live. Their QPointer fields turn null once a window is deleted, so the next call
 * builds a new one. Exporting runs in two steps: accepting the dialog stores the pen name and
 * calls runExport, which asks for the file, gathers the editor's current text and any password,
 * then runs BookExport under a progress dialog. Typesetting and hit display act on the editor's
 * document and report through the notice signal.
 */
#include "publish_commands.h"

#include "book_outline.h"
#include "book_search_window.h"
#include "chapter_file.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/sheet_facet.h"
#include "export_dialog.h"
#include "platform/atomic_file.h"
#include "platform/log_categories.h"
#include "platform/prompter.h"
#include "sensitive_words_window.h"
#include "typesetter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTextDocument>

namespace yz::publish {

PublishCommands::PublishCommands(Host host, QObject* parent) : QObject(parent), m_host(std::move(host)) {}

ExportDialog* PublishCommands::exportDialog() const {
    return m_exportDialog;
}
BookSearchWindow* PublishCommands::searchWindow() const {
    return m_search;
}
SensitiveWordsWindow* PublishCommands::sensitiveWindow() const {
    return m_sensitive;
}

void PublishCommands::exportBook() {
    if (!m_exportDialog) {
        // WA_DeleteOnClose deletes the dialog when it closes. The QPointer then reads null, so the
        // next call builds a new dialog with a fresh book list and pen name.
        m_exportDialog =
            new ExportDialog(m_host.booksFolder, m_host.currentBook ? m_host.currentBook() : QString(),
                             savedPenName(), m_host.window);
        m_exportDialog->setAttribute(Qt::WA_DeleteOnClose);
        // The lambda captures a plain copy of the pointer, not the member, and Qt removes the
        // connection when the dialog is destroyed.
        ExportDialog* dialog = m_exportDialog;
        connect(dialog, &QDialog::accepted, this, [this, dialog] {
            // The pen name is stored before the export starts, so it is kept even when the file
            // choice is then cancelled.
            rememberPenName(dialog->penName());
            runExport(dialog->book(), dialog->volume(), dialog->format(), dialog->penName());
        });
    }
    m_exportDialog->show();
    m_exportDialog->raise();
    m_exportDialog->activateWindow();
}

QString PublishCommands::savedPenName() const {
    QByteArray bytes;
    if (m_host.penNameFile.isEmpty() || !AtomicFile::read(m_host.penNameFile, &bytes))
        return {};
    // Only the first line counts, trimmed; a missing or unreadable file, or no file configured,
    // gives an empty name.
    return QString::fromUtf8(bytes).section(QLatin1Char('\n'), 0, 0).trimmed();
}

void PublishCommands::rememberPenName(const QString& name) {
    // The file is written only when the name differs from the stored one, so accepting the dialog
    // unchanged touches no file.
    if (m_host.penNameFile.isEmpty() || name == savedPenName())
        return;
    QString error;
    // The file's folder is created first, since it may not exist yet.
    QDir().mkpath(QFileInfo(m_host.penNameFile).absolutePath());
    // Only a convenience for the next export: the export itself goes on.
    if (!AtomicFile::write(m_host.penNameFile, name.toUtf8() + '\n', &error))
        qCWarning(lcSave).noquote() << "笔名没能记下：" << m_host.penNameFile << error;
}

bool PublishCommands::runExport(const QString& book, const QString& volume, BookExport::Format format,
                                const QString& author) {
    Prompter* prompter = m_host.prompter;
    const bool epub = format == BookExport::Format::Epub;
    FileDialogRequest file;
    file.kind = FileDialogRequest::Kind::Save;
    file.title = QStringLiteral("导出书籍");
    file.filter =
        epub ? QStringLiteral("EPUB电子书(*.epub)|*.epub") : QStringLiteral("文本文件(*.txt)|*.txt");
    file.defaultSuffix = epub ? QStringLiteral("epub") : QStringLiteral("txt");
    // The first export starts in Documents, or in the home folder when Documents does not exist;
    // later exports start where the last file was chosen.
    if (m_lastExportFolder.isEmpty()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        m_lastExportFolder = QDir(documents).exists() ? documents : QDir::homePath();
    }
    // The suggested name is "书.txt" for a whole book and "书-卷一.epub" for one volume exported as
    // EPUB.
    const QString name = volume.isEmpty() ? book : book + QLatin1Char('-') + volume;
    file.fileName = QDir(m_lastExportFolder).filePath(name + QLatin1Char('.') + file.defaultSuffix);
    const std::optional<QString> chosen = prompter->chooseFile(file);
    // A cancelled dialog or an empty path writes nothing.
    if (!chosen || chosen->isEmpty())
        return false;
    m_lastExportFolder = QFileInfo(*chosen).absolutePath();
    // A name typed by hand may contradict the format: an EPUB called .txt
    // opens as rubbish.
    const QString suffix = QFileInfo(*chosen).suffix().toLower();
    // Only a contradicting extension is refused; a name such as "out.md" goes through with the
    // chosen format.
    if ((epub && suffix == QLatin1String("txt")) || (!epub && suffix == QLatin1String("epub"))) {
        prompter->inform(
            QStringLiteral("“%1”的扩展名与所选的格式不符：TXT 文本请存为 .txt，EPUB 电子书请存为 .epub。")
                .arg(QFileInfo(*chosen).fileName()),
            QStringLiteral("导出书籍"));
        return false;
    }
    // This refuses any file inside the books folder at any depth. The appended '/' keeps a sibling
    // folder such as "books-old" from counting as inside "books".
    if (QFileInfo(*chosen).absoluteFilePath().startsWith(QDir(m_host.booksFolder).absolutePath() +
                                                         QLatin1Char('/'))) {
        prompter->inform(QStringLiteral("请不要导出到书籍文件夹里：那里的文件属于目录。"),
                         QStringLiteral("导出书籍"));
        return false;
    }

    BookExport::Request request;
    request.booksFolder = m_host.booksFolder;
    request.book = book;
    request.volume = volume;
    request.format = format;
    request.outPath = *chosen;
    request.author = author;
    // This is the outline of the same book and volume the export covers. It is used here to find
    // the open chapter, count protected chapters and set the progress range.
    const BookOutline outline = BookOutline::of(m_host.booksFolder, book, volume);
    // The open chapter goes in as it stands in the editor, saved or not.
    const QString open = m_host.openChapter ? m_host.openChapter() : QString();
    int locked = 0;
    for (const BookOutline::Chapter& c : outline.chapters) {
        // The open chapter's text comes from the editor's sheets, skipping sheets that hold only
        // whitespace, and is keyed by path in liveTexts. Because of the else-if, it is not counted
        // as locked even when its file is protected.
        if (c.path == open && m_host.editor) {
            QStringList sheets;
            editor::EditorDocument& doc = m_host.editor->document();
            for (int s = 0; s < doc.sheetCount(); ++s) {
                const QString t = doc.sheet(s)->toPlainText();
                if (!t.trimmed().isEmpty())
                    sheets << t;
            }
            request.liveTexts.insert(c.path, sheets);
        } else if (ChapterFile::isProtected(c.path)) {
            ++locked;
        }
    }
    // A password is asked for only when some protected chapter other than the open one is present;
    // cancelling the prompt gives an empty password.
    if (locked > 0) {
        InputRequest ask;
        ask.title = QStringLiteral("加密章节");
        ask.prompt = QStringLiteral("有 %1 个加密章节。输入密码可一并导出；取消则不导出它们。").arg(locked);
        ask.password = true;
        request.password = prompter->input(ask).value_or(QString());
    }

    // The range is 0 to the chapter count; setMinimumDuration(500) keeps the dialog hidden for
    // exports shorter than half a second.
    QProgressDialog progress(QStringLiteral("正在导出“%1”…").arg(name), QStringLiteral("取消"), 0,
                             int(outline.chapters.size()), m_host.window);
    progress.setWindowTitle(QStringLiteral("导出书籍"));
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    // The callback holds a reference to this local dialog, so it is valid only during
    // BookExport::run below; it returns false once Cancel has been pressed.
    request.progress = [&progress](int done, int) {
        progress.setValue(done);
        return !progress.wasCanceled();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BookExport::Result result = BookExport::run(request);
    QApplication::restoreOverrideCursor();
    // reset hides the progress dialog before the result message appears.
    progress.reset();

    MessageRequest box;
    box.caption = QStringLiteral("导出书籍");
    if (!result.ok) {
        box.text = result.error;
        box.icon = MessageIcon::Warning;
        prompter->message(box);
        return false;
    }
    box.text = QStringLiteral("已导出 %1 章到“%2”。").arg(result.chapters).arg(*chosen);
    if (!result.protectedLeftOut.isEmpty())
        box.text +=
            QStringLiteral("\n未导出的加密章节：") + result.protectedLeftOut.join(QStringLiteral("、"));
    if (!result.unreadable.isEmpty())
        box.text += QStringLiteral("\n读不出的章节：\n") + result.unreadable.join(QLatin1Char('\n'));
    // An export that wrote the file but left chapters out still returns true, though it is shown
    // with a warning icon.
    box.icon = result.complete() ? MessageIcon::Information : MessageIcon::Warning;
    prompter->message(box);
    return true;
}

bool PublishCommands::typeset() {
    editor::DocumentEditor* editor = m_host.editor;
    if (!editor)
        return false;
    if (editor->document().revisionMode()) {
        // The marks of revision mode would record every blank and comma as a
        // change of the author's; it is meant for the text's changes.
        m_host.prompter->inform(QStringLiteral("修订状态下不做一键排版，请先关闭“修订状态”。"),
                                QStringLiteral("一键排版"));
        return false;
    }
    // Each hook is optional and is called only when set; the typesetting runs between the two.
    if (m_host.beginToolEdit)
        m_host.beginToolEdit();
    const bool changed = Typesetter::apply(editor->document().current());
    if (m_host.endToolEdit)
        m_host.endToolEdit();
    Q_EMIT notice(changed ? QStringLiteral("已排版：段首空两格，空行统一，标点改为全角。撤消可还原。")
                          : QStringLiteral("本章已经是排好的样子。"));
    return changed;
}

void PublishCommands::showBookSearch() {
    if (!m_search) {
        BookSearchHost host;
        host.booksFolder = m_host.booksFolder;
        host.prompter = m_host.prompter;
        // document is null when there is no editor, and documentBytes is then left unset.
        host.document = m_host.editor ? &m_host.editor->document() : nullptr;
        host.openChapter = m_host.openChapter;
        host.currentBook = m_host.currentBook;
        host.beginToolEdit = m_host.beginToolEdit;
        host.endToolEdit = m_host.endToolEdit;
        host.backupFolder = m_host.backupFolder;
        host.recordFile = m_host.replaceRecord;
        if (editor::DocumentEditor* editor = m_host.editor)
            host.documentBytes = [editor](QString* error) { return editor->fileBytes(error); };
        host.saveOpenChapter = m_host.saveOpenChapter;
        host.reopenChapter = m_host.openChapterFile;
        // A hit chosen in the search window comes back here to showHit, which opens its chapter in
        // the editor.
        host.showHit = [this](const BookSearch::Hit& hit, const QString& needle) { showHit(hit, needle); };
        m_search = new BookSearchWindow(host, m_host.window);
    }
    m_search->show();
    m_search->raise();
    m_search->activateWindow();
}

void PublishCommands::showHit(const BookSearch::Hit& hit, const QString& needle) {
    editor::DocumentEditor* editor = m_host.editor;
    if (!editor)
        return;
    // This is read afresh each time, because opening a file changes which chapter is open.
    const auto open = [this] { return m_host.openChapter ? m_host.openChapter() : QString(); };
    if (open() != hit.path) {
        // Not opened (a protected chapter's password cancelled, the current
        // text not saved): the editor keeps what it had, and says why itself.
        if (!m_host.openChapterFile || !m_host.openChapterFile(hit.path) || open() != hit.path)
            return;
    }
    editor::EditorDocument& document = editor->document();
    // A hit whose sheet index is out of range for the opened document selects nothing and sends no
    // notice.
    if (hit.sheet < 0 || hit.sheet >= document.sheetCount())
        return;
    editor->sheetFacet()->setCurrentSheet(hit.sheet);
    const QTextCursor found = BookSearch::locate(document.sheet(hit.sheet), needle, hit.occurrence);
    // A null cursor, when the occurrence is not found, leaves the selection as it was, but the
    // notice still goes out.
    if (!found.isNull())
        editor->setTextCursor(found);
    Q_EMIT notice(QStringLiteral("已打开“%1/%2”，选中了查到的文字。").arg(hit.volume, hit.chapter));
}

void PublishCommands::checkSensitiveWords() {
    // The first call creates the window; later calls run check() again on the existing window
    // before showing it.
    if (!m_sensitive)
        m_sensitive = new SensitiveWordsWindow(m_host.editor, m_host.sensitiveWordsFile, m_host.launcher,
                                               m_host.prompter, m_host.window);
    else
        m_sensitive->check();
    m_sensitive->show();
    m_sensitive->raise();
}

} // namespace yz::publish
