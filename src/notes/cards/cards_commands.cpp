/*
 * Connects BookCards to the main window: the cards panel as a dock, the name marks on the editor's
 * page, a saved preference for showing the marks, and following the book and chapter the editor is
 * on. follow() compares the current book folder and its chapter paths with what BookCards holds
 * and calls openBook(), which reloads cards and rescans, only when they differ; otherwise it just
 * updates the open chapter and page. Editor signals go through followSoon(), which folds any
 * number of them into one follow() on the next turn of the event loop.
 */
#include "cards_commands.h"

#include "book_cards.h"
#include "cards_panel.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_view.h"
#include "live_names.h"
#include "name_marks.h"
#include "platform/atomic_file.h"
#include "platform/log_categories.h"
#include "platform/prompter.h"
#include "publish/book_outline.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsTextItem>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QTimer>

namespace yz::notes {

namespace {
const QString kMarksKey = QStringLiteral("标出设定名称");
}

CardsCommands::CardsCommands(Host host, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_cards(new BookCards(m_host.recycleBin, this)) {
    QByteArray bytes;
    if (!m_host.settingsFile.isEmpty() && AtomicFile::read(m_host.settingsFile, &bytes)) {
        const QJsonObject o = QJsonDocument::fromJson(bytes).object();
        // Marks are shown by default: when the file is missing, unreadable or lacks the key.
        m_marksShown = o.value(kMarksKey).toBool(true);
    }
    m_panel = new CardsPanel(m_cards, m_host.prompter, m_host.openChapterFile, m_host.window);
    if (m_host.window)
        m_host.window->addDockWidget(Qt::RightDockWidgetArea, m_panel);
    m_panel->hide();
    // Re-sends the panel's visibility so menu checks can follow it.
    connect(m_panel, &QDockWidget::visibilityChanged, this, [this] {
        if (m_panel)
            Q_EMIT panelShownChanged(m_panel->isVisible());
    });
    if (editor::DocumentEditor* editor = m_host.editor) {
        m_marks = new NameMarks(editor->pageView()->textItem(), m_cards->live());
        m_marks->setVisible(m_marksShown);
        // The tip for an owner index is the card's name, followed by its short line when it has
        // one.
        m_marks->setTips([this](int owner) {
            const QList<Card>& cards = m_cards->cards();
            if (owner < 0 || owner >= cards.size())
                return QString();
            const Card& card = cards.at(owner);
            return card.shortLine.isEmpty() ? card.name : card.name + QStringLiteral("：") + card.shortLine;
        });
        // A click on a marked name opens that card in the panel.
        connect(m_marks, &NameMarks::cardClicked, this, [this](int owner) {
            const QList<Card>& cards = m_cards->cards();
            if (m_panel && owner >= 0 && owner < cards.size())
                m_panel->showCard(cards.at(owner).id);
        });
        editor::EditorDocument* document = &editor->document();
        connect(document, &editor::EditorDocument::reloaded, this, &CardsCommands::followSoon);
        connect(document, &editor::EditorDocument::currentSheetChanged, this, &CardsCommands::followSoon);
    }
    follow();
}

CardsCommands::~CardsCommands() {
    // Deleting a null pointer does nothing, so this holds when no editor made the marks.
    delete m_marks.data();
}

CardsPanel* CardsCommands::panel() const {
    return m_panel;
}

NameMarks* CardsCommands::marks() const {
    return m_marks;
}

void CardsCommands::setPanelShown(bool shown) {
    if (!m_panel)
        return;
    // Follows first so the panel shows the editor's current book once it appears.
    if (shown)
        follow();
    m_panel->setVisible(shown);
    if (shown)
        m_panel->raise();
}

void CardsCommands::setMarksShown(bool shown) {
    m_marksShown = shown;
    if (m_marks)
        m_marks->setVisible(shown);
    if (m_host.settingsFile.isEmpty())
        return;
    // Reads, changes one key and writes back, so other keys in the settings file stay as they
    // were.
    QJsonObject o;
    QByteArray bytes;
    if (AtomicFile::read(m_host.settingsFile, &bytes))
        o = QJsonDocument::fromJson(bytes).object();
    o.insert(kMarksKey, shown);
    QString error;
    QDir().mkpath(QFileInfo(m_host.settingsFile).absolutePath());
    // Only a preference: the marks switch now whatever the disk says.
    if (!AtomicFile::write(m_host.settingsFile, QJsonDocument(o).toJson(), &error))
        qCWarning(lcSave).noquote() << "设定集的设置没能记下：" << m_host.settingsFile << error;
}

void CardsCommands::createPersonCard(const QString& name, const QString& gender, const QString& style) {
    // Follows first so the book checked below is the one the editor is on.
    follow();
    if (m_cards->bookFolder().isEmpty()) {
        if (m_host.prompter)
            m_host.prompter->warn(
                QStringLiteral("先在目录中打开一本书的章节，人物卡片就建在这本书的设定集里。"));
        return;
    }
    // A person card with exactly this name is shown instead of making a second one.
    for (const Card& card : m_cards->cards()) {
        if (card.kind == Card::Kind::Person && card.name == name) {
            setPanelShown(true);
            m_panel->showCard(card.id);
            return;
        }
    }
    Card card;
    card.kind = Card::Kind::Person;
    card.name = name;
    card.text = QStringLiteral("性别：%1\n取名风格：%2").arg(gender, style);
    QString error;
    const std::optional<Card> made = m_cards->create(card, &error);
    if (!made) {
        if (m_host.prompter)
            m_host.prompter->warn(QStringLiteral("人物卡片“%1”没能建成：%2").arg(name, error));
        return;
    }
    setPanelShown(true);
    m_panel->showCard(made->id);
}

void CardsCommands::followSoon() {
    // The working chapter takes its new book and path once the editor has
    // opened the file; look once the events of the switch are done.
    if (m_followPending)
        return;
    m_followPending = true;
    QTimer::singleShot(0, this, [this] {
        m_followPending = false;
        follow();
    });
}

void CardsCommands::follow() {
    const QString book = m_host.currentBook ? m_host.currentBook() : QString();
    QString folder;
    QList<AppearanceTable::Chapter> chapters;
    // A book name counts only when its folder exists; otherwise BookCards gets an empty folder,
    // which means no book.
    if (!book.isEmpty() && QFileInfo(m_host.booksFolder + QLatin1Char('/') + book).isDir()) {
        folder = m_host.booksFolder + QLatin1Char('/') + book;
        for (const publish::BookOutline::Chapter& c :
             publish::BookOutline::of(m_host.booksFolder, book).chapters)
            chapters.append({c.path, c.volume, c.name});
    }
    // Same book when the folder matches and the chapter paths match one by one in order.
    bool same =
        folder == m_cards->bookFolder() && chapters.size() == m_cards->appearances().chapters().size();
    for (int k = 0; same && k < chapters.size(); ++k)
        same = chapters.at(k).path == m_cards->appearances().chapters().at(k).path;
    const QString open = m_host.openChapter ? m_host.openChapter() : QString();
    QTextDocument* page = nullptr;
    QStringList others;
    if (m_host.editor) {
        editor::EditorDocument& document = m_host.editor->document();
        page = document.current();
        // The plain text of every sheet but the one on the page is counted with the open chapter.
        for (int s = 0; s < document.sheetCount(); ++s)
            if (document.sheet(s) != page)
                others << document.sheet(s)->toPlainText();
    }
    if (same) {
        // Within the same book only a change of chapter or page is passed on; nothing is reloaded.
        if (open != m_cards->openChapter() || page != m_cards->live()->document())
            m_cards->setOpenChapter(open, page, others);
        return;
    }
    // The open chapter is set before openBook() so its rebuild already knows the open path and
    // page: the rescan skips that chapter and its row is filled from the page.
    m_cards->setOpenChapter(open, page, others);
    m_cards->openBook(folder, chapters);
}

} // namespace yz::notes
