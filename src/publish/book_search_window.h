#pragma once

#include "book_replace_undo.h"
#include "book_search.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace yz {
class Prompter;
}
namespace yz::editor {
class EditorDocument;
}

namespace yz::publish {

// What the search window needs of the rest of the program.
struct BookSearchHost {
    QString booksFolder;
    Prompter* prompter = nullptr;
    editor::EditorDocument* document = nullptr;
    // The chapter file the editor's document belongs to; empty: none.
    std::function<QString()> openChapter;
    // The book the author works in, offered first.
    std::function<QString()> currentBook;
    // Around a replacement in the open chapter: it is nobody's writing.
    std::function<void()> beginToolEdit;
    std::function<void()> endToolEdit;
    // Where the 替换前 copies and the record that takes a replace back go.
    QString backupFolder;
    QString recordFile;
    // The open chapter's file bytes as a save would write them; unset: made
    // from the document.
    std::function<QByteArray(QString* error)> documentBytes;
    std::function<QDateTime()> now;
    // For "撤销全书替换" of the chapter the editor holds: saves the editor's
    // text into its chapter file (true when nothing is left unsaved), and
    // afterwards opens the chapter file again, so the editor never holds
    // words its file no longer has. Unset: that chapter is left to the editor.
    std::function<bool()> saveOpenChapter;
    std::function<bool(const QString& path)> reopenChapter;
    // Opens the hit's chapter in the editor, the hit selected.
    std::function<void(const BookSearch::Hit& hit, const QString& needle)> showHit;
};

// "全书查找替换": a text found in every chapter of a book, each hit listed
// with the words around it (a double click opens the chapter there); replace
// the chosen one or all of them. The open chapter is changed in the editor
// (one undo takes it back), every other chapter written back atomically once
// its text is kept as a 替换前 copy. "撤销全书替换" puts the chapters back,
// from the record in the data folder, also after a restart. A protected
// chapter is searched and changed only with its password, asked once.
class BookSearchWindow : public QWidget {
    Q_OBJECT
public:
    BookSearchWindow(BookSearchHost host, QWidget* parent = nullptr);

    void search();
    void replaceSelected();
    void replaceAll();
    // "撤销全书替换": every chapter of the last replace put back.
    void undoReplace();
    void showHit(int row);

    QComboBox* bookBox() const { return m_book; }
    QLineEdit* findEdit() const { return m_find; }
    QLineEdit* replaceEdit() const { return m_replace; }
    QTreeWidget* hitList() const { return m_hits; }
    QLabel* status() const { return m_status; }
    QPushButton* undoButton() const { return m_undo; }
    const BookSearch::Found& found() const { return m_found; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reloadBooks();
    QHash<QString, QStringList> liveTexts(const BookOutline& outline) const;
    // Replaces in one chapter (all of it, or one hit); false with `error`.
    // A chapter it changed goes into `changed`.
    bool replaceIn(const QString& path, int sheet, int occurrence, int* count, QString* error,
                   QList<ReplaceRecord::Chapter>* changed);
    bool replaceInEditor(const QString& path, int sheet, int occurrence, int* count, QString* error,
                         QList<ReplaceRecord::Chapter>* changed);
    void remember(const QList<ReplaceRecord::Chapter>& changed, const QString& needle);
    void showFound();
    // The undo button follows the record on disk.
    void updateUndo();
    // Back in front once a replace and its message are done: the author
    // goes on from the list.
    void comeForward();
    ReplacePlaces places() const;
    QDateTime now() const;

    BookSearchHost m_host;
    QComboBox* m_book;
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QTreeWidget* m_hits;
    QLabel* m_status;
    QPushButton* m_replaceOne;
    QPushButton* m_replaceAll;
    QPushButton* m_undo;
    BookSearch::Found m_found;
    QString m_needle; // what m_found was searched for
    QString m_bookSearched;
    // Passwords the author gave, per book, for this window's life only.
    QHash<QString, QString> m_passwords;
};

} // namespace yz::publish
