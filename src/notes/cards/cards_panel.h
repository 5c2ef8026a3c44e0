#pragma once

#include <QDockWidget>
#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace yz {
class Prompter;
}

namespace yz::notes {

class BookCards;
struct Card;

// The 设定 panel beside the page: the book's cards by kind, a search box,
// the card being edited, where it appears, and who appears in the chapter
// being written. It only shows BookCards and passes the author's edits on.
class CardsPanel : public QDockWidget {
    Q_OBJECT
public:
    // `openChapter` opens a chapter file as the catalog would.
    CardsPanel(BookCards* cards, Prompter* prompter, std::function<void(const QString&)> openChapter,
               QWidget* parent = nullptr);

    void showCard(const QString& id);
    QString currentId() const { return m_current; }

    // The panel's commands, for its buttons (and tests).
    bool addCard();    // asks for the name
    bool saveCard();   // the editor's fields into the card
    bool deleteCard(); // asks; the default answer keeps it
    bool choosePicture();

private:
    void refreshList();
    void refreshAppearances();
    void fillEditor();
    bool editorDirty() const;
    Card fromEditor() const;

    BookCards* m_cards;
    Prompter* m_prompter;
    std::function<void(const QString&)> m_openChapter;
    QString m_current;
    QLineEdit* m_search;
    QTreeWidget* m_list;
    QComboBox* m_kind;
    QLineEdit* m_name;
    QLineEdit* m_aliases;
    QLineEdit* m_shortLine;
    QPlainTextEdit* m_text;
    QLabel* m_picture;
    QLabel* m_summary;
    QListWidget* m_appearances;
    QListWidget* m_present;
    QProgressBar* m_progress;
    QLabel* m_status;
};

} // namespace yz::notes
