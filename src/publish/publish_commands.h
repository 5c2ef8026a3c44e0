#pragma once

#include "book_export.h"
#include "book_search.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace yz {
class Launcher;
class Prompter;
} // namespace yz
namespace yz::editor {
class DocumentEditor;
}

namespace yz::publish {

class BookSearchWindow;
class ExportDialog;
class SensitiveWordsWindow;

// The menu commands of a book's words: 导出书籍, 一键排版, 全书查找替换 and
// 敏感词检查.
class PublishCommands : public QObject {
    Q_OBJECT
public:
    struct Host {
        QString booksFolder;
        QString sensitiveWordsFile;
        QString penNameFile; // the pen name the export dialog offers again
        Prompter* prompter = nullptr;
        Launcher* launcher = nullptr;
        editor::DocumentEditor* editor = nullptr;
        QWidget* window = nullptr;
        std::function<QString()> currentBook;
        std::function<QString()> openChapter; // the chapter file of the editor's document
        std::function<void()> beginToolEdit;
        std::function<void()> endToolEdit;
        // Where a replace across a book keeps what takes it back.
        QString backupFolder;
        QString replaceRecord;
        // Opens a chapter file in the editor as the catalog does (the
        // document before it saved into its own chapter first); false when
        // it was not opened.
        std::function<bool(const QString& path)> openChapterFile;
        // Saves the open chapter into its file; true when nothing is left
        // unsaved (see BookSearchHost::saveOpenChapter).
        std::function<bool()> saveOpenChapter;
    };
    explicit PublishCommands(Host host, QObject* parent = nullptr);

    void exportBook(); // shows the dialog
    // Asks for the file (and a password where protected chapters are), exports,
    // says how it went. False when nothing was written.
    bool runExport(const QString& book, const QString& volume, BookExport::Format format,
                   const QString& author = {});
    // False when the chapter needed nothing.
    bool typeset();
    void showBookSearch();
    // The hit's chapter in the editor, the hit selected.
    void showHit(const BookSearch::Hit& hit, const QString& needle);
    void checkSensitiveWords();

    ExportDialog* exportDialog() const;
    BookSearchWindow* searchWindow() const;
    SensitiveWordsWindow* sensitiveWindow() const;

Q_SIGNALS:
    // A passing word for the status bar.
    void notice(const QString& text);

private:
    QString savedPenName() const;
    void rememberPenName(const QString& name);

    Host m_host;
    QPointer<ExportDialog> m_exportDialog;
    QPointer<BookSearchWindow> m_search;
    QPointer<SensitiveWordsWindow> m_sensitive;
    QString m_lastExportFolder;
};

} // namespace yz::publish
