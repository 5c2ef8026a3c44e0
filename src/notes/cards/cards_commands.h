#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QMainWindow;

namespace yz {
class Prompter;
}
namespace yz::editor {
class DocumentEditor;
}

namespace yz::notes {

class BookCards;
class CardsPanel;
class NameMarks;

// The 设定集 in the main window: the panel docked beside the page, the names
// marked on it, and both following the book of the chapter being written.
// The application only hands over what it has and connects two menu items.
class CardsCommands : public QObject {
    Q_OBJECT
public:
    struct Host {
        QString booksFolder;
        QString recycleBin;
        QString settingsFile; // whether the names are marked, kept across runs
        Prompter* prompter = nullptr;
        editor::DocumentEditor* editor = nullptr;
        QMainWindow* window = nullptr;
        std::function<QString()> currentBook;
        std::function<QString()> openChapter; // the chapter file of the editor's document
        std::function<void(const QString& path)> openChapterFile;
    };
    explicit CardsCommands(Host host, QObject* parent = nullptr);
    ~CardsCommands() override;

    void setPanelShown(bool shown);
    bool marksShown() const { return m_marksShown; }
    void setMarksShown(bool shown);
    // Looks again at which book and chapter are open (after a chapter was
    // opened, a book renamed or moved).
    void follow();
    // A 人物 card of `name` in the book being written (from 随机取名), shown in
    // the panel. A card of that name already there is shown instead of a
    // second one. Says why when there is no book to keep it in.
    void createPersonCard(const QString& name, const QString& gender, const QString& style);

    BookCards* cards() const { return m_cards; }
    CardsPanel* panel() const;
    NameMarks* marks() const;

Q_SIGNALS:
    void panelShownChanged(bool shown);

private:
    void followSoon();

    Host m_host;
    BookCards* m_cards;
    QPointer<CardsPanel> m_panel;
    QPointer<NameMarks> m_marks;
    bool m_marksShown = true;
    bool m_followPending = false;
};

} // namespace yz::notes
