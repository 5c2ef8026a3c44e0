/*
 * Builds the 设定 dock and keeps it in step with BookCards. The constructor lays out the search box,
 * the card tree grouped by kind, the edit form and the two appearance lists, then wires the widget
 * signals to the panel's commands and the BookCards signals to redraws. m_current holds the id of
 * the card shown in the form; refreshList, fillEditor and refreshAppearances all read it, so it is
 * set before they run. Every path that moves to another card or changes one first saves unsaved
 * form edits through editorDirty and saveCard. All writes go through BookCards, and its
 * cardsChanged signal rebuilds the tree, the form and the lists.
 */
#include "cards_panel.h"

#include "book_cards.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace yz::notes {

namespace {

// Label for a chapter in both lists: "volume › name" when the chapter has a volume, otherwise the
// name alone.
QString chapterText(const AppearanceTable::Chapter& c) {
    return c.volume.isEmpty() ? c.name : c.volume + QStringLiteral(" › ") + c.name;
}

// Gives every button an object name as well as its label, the same as every other widget in the
// panel.
QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

CardsPanel::CardsPanel(BookCards* cards, Prompter* prompter, std::function<void(const QString&)> openChapter,
                       QWidget* parent)
    : QDockWidget(QStringLiteral("设定"), parent), m_cards(cards), m_prompter(prompter),
      m_openChapter(std::move(openChapter)) {
    setObjectName(QStringLiteral("设定面板"));
    auto* body = new QWidget(this);
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("设定搜索框"));
    m_search->setPlaceholderText(QStringLiteral("搜索名称、别名、简介、正文"));
    m_search->setClearButtonEnabled(true);
    m_list = new QTreeWidget(body);
    m_list->setObjectName(QStringLiteral("设定列表"));
    m_list->setHeaderHidden(true);
    auto* add = button(QStringLiteral("新建"), QStringLiteral("新建设定按钮"), body);
    auto* remove = button(QStringLiteral("删除"), QStringLiteral("删除设定按钮"), body);
    auto* undelete = button(QStringLiteral("找回"), QStringLiteral("找回设定按钮"), body);
    undelete->setToolTip(QStringLiteral("找回本书最近删除的一张设定"));

    auto* form = new QWidget(body);
    m_kind = new QComboBox(form);
    m_kind->setObjectName(QStringLiteral("设定类别"));
    // Each kind is stored as an int in the item data; fillEditor finds it again with findData and
    // fromEditor reads it back with currentData.
    for (Card::Kind kind : Card::kinds())
        m_kind->addItem(Card::kindText(kind), int(kind));
    m_name = new QLineEdit(form);
    m_name->setObjectName(QStringLiteral("设定名称"));
    m_aliases = new QLineEdit(form);
    m_aliases->setObjectName(QStringLiteral("设定别名"));
    m_aliases->setPlaceholderText(QStringLiteral("多个别名用“、”隔开"));
    m_shortLine = new QLineEdit(form);
    m_shortLine->setObjectName(QStringLiteral("设定简介"));
    m_text = new QPlainTextEdit(form);
    m_text->setObjectName(QStringLiteral("设定正文"));
    m_picture = new QLabel(form);
    m_picture->setObjectName(QStringLiteral("设定图片"));
    m_picture->setFixedHeight(96);
    auto* picture = button(QStringLiteral("选择图片…"), QStringLiteral("选择图片按钮"), form);
    auto* save = button(QStringLiteral("保存"), QStringLiteral("保存设定按钮"), form);
    auto* fields = new QFormLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addRow(QStringLiteral("类别"), m_kind);
    fields->addRow(QStringLiteral("名称"), m_name);
    fields->addRow(QStringLiteral("别名"), m_aliases);
    fields->addRow(QStringLiteral("简介"), m_shortLine);
    fields->addRow(QStringLiteral("正文"), m_text);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(m_picture, 1);
    pictureRow->addWidget(picture);
    fields->addRow(QStringLiteral("图片"), pictureRow);
    fields->addRow(save);

    m_summary = new QLabel(body);
    m_summary->setObjectName(QStringLiteral("出场概要"));
    m_summary->setWordWrap(true);
    m_appearances = new QListWidget(body);
    m_appearances->setObjectName(QStringLiteral("出场章节"));
    m_appearances->setToolTip(QStringLiteral("双击打开该章"));
    m_present = new QListWidget(body);
    m_present->setObjectName(QStringLiteral("本章出场"));
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("出场扫描进度"));
    // %v and %m are the bar's value and maximum, so scanProgress(3, 10) shows 统计出场 3/10 章.
    m_progress->setFormat(QStringLiteral("统计出场 %v/%m 章"));
    m_progress->hide();
    m_status = new QLabel(body);
    m_status->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(undelete);
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 2);
    layout->addLayout(buttons);
    layout->addWidget(form, 3);
    layout->addWidget(new QLabel(QStringLiteral("出场章节"), body));
    layout->addWidget(m_summary);
    layout->addWidget(m_appearances, 1);
    layout->addWidget(new QLabel(QStringLiteral("本章出场"), body));
    layout->addWidget(m_present, 1);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    setWidget(body);

    connect(m_search, &QLineEdit::textChanged, this, &CardsPanel::refreshList);
    // Switches the current card when a tree row is selected. Group rows carry no id, so selecting
    // a kind heading or reselecting the current card changes nothing. Unsaved edits are saved
    // before m_current moves, because the edits belong to the old id.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const QString id = item ? item->data(0, Qt::UserRole).toString() : QString();
        if (id.isEmpty() || id == m_current)
            return;
        // Moving on keeps what was typed into the card before.
        if (editorDirty())
            saveCard();
        m_current = id;
        fillEditor();
        refreshAppearances();
    });
    connect(add, &QPushButton::clicked, this, &CardsPanel::addCard);
    connect(remove, &QPushButton::clicked, this, &CardsPanel::deleteCard);
    connect(save, &QPushButton::clicked, this, &CardsPanel::saveCard);
    connect(picture, &QPushButton::clicked, this, &CardsPanel::choosePicture);
    connect(undelete, &QPushButton::clicked, this, [this] {
        QString error;
        if (!m_cards->restoreLastDeleted(&error))
            m_prompter->inform(error, QStringLiteral("设定"));
    });
    connect(m_appearances, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (m_openChapter)
            m_openChapter(item->data(Qt::UserRole).toString());
    });
    connect(m_present, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showCard(item->data(Qt::UserRole).toString()); });
    // After any change to the book's cards, a current id that no longer belongs to a card (ownerOf
    // below zero) is dropped, so the form empties instead of showing a deleted card. Then the
    // tree, form and lists are rebuilt.
    connect(cards, &BookCards::cardsChanged, this, [this] {
        if (m_cards->ownerOf(m_current) < 0)
            m_current.clear();
        refreshList();
        fillEditor();
        refreshAppearances();
    });
    connect(cards, &BookCards::appearancesChanged, this, &CardsPanel::refreshAppearances);
    // The bar is visible only while done < total. For example, 4 of 10 shows it and 10 of 10 hides
    // it.
    connect(cards, &BookCards::scanProgress, this, [this](int done, int total) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
        m_progress->setVisible(done < total);
    });
    // A finished scan hides the bar, then either reports how many chapters could not be read or
    // clears an earlier report.
    connect(cards, &BookCards::scanFinished, this, [this](int unreadable) {
        m_progress->hide();
        m_status->setText(unreadable > 0
                              ? QStringLiteral("%1 章读不出（加密或损坏），未计入出场。").arg(unreadable)
                              : QString());
    });
    // m_current is still empty here, so the form starts blank and disabled.
    refreshList();
    fillEditor();
}

// Rebuilds the tree from scratch. There is one group per kind, in Card::kinds() order, and each
// group holds the cards whose ids the search returned, in cards() order. Signals stay blocked
// during the rebuild so that clear() and setCurrentItem do not reach the selection handler, which
// would save the form or switch cards.
void CardsPanel::refreshList() {
    const QStringList shown = m_cards->search(m_search->text());
    m_list->blockSignals(true);
    m_list->clear();
    QTreeWidgetItem* select = nullptr;
    for (Card::Kind kind : Card::kinds()) {
        auto* group = new QTreeWidgetItem(m_list, {Card::kindText(kind)});
        // Headings are enabled but not selectable, so a row without an id never becomes current.
        group->setFlags(Qt::ItemIsEnabled);
        for (const Card& card : m_cards->cards()) {
            if (card.kind != kind || !shown.contains(card.id))
                continue;
            auto* item = new QTreeWidgetItem(group, {card.name});
            item->setData(0, Qt::UserRole, card.id);
            item->setToolTip(0, card.shortLine);
            if (card.id == m_current)
                select = item;
        }
        // The count is set after the children are added. A kind with no shown cards still gets a
        // heading, with （0）.
        group->setText(0, QStringLiteral("%1（%2）").arg(Card::kindText(kind)).arg(group->childCount()));
        group->setExpanded(true);
    }
    if (select)
        m_list->setCurrentItem(select);
    m_list->blockSignals(false);
}

// Makes id the current card from outside the tree, for example from the 本章出场 list or addCard. Ids
// that belong to no card are ignored. Unsaved edits of the previous card are saved first. If the
// current search text would hide the card, the search is cleared so that refreshList can select
// it. The dock is then shown and raised.
void CardsPanel::showCard(const QString& id) {
    if (m_cards->ownerOf(id) < 0)
        return;
    if (id != m_current && editorDirty())
        saveCard();
    m_current = id;
    if (!m_cards->search(m_search->text()).contains(id))
        m_search->clear();
    refreshList();
    fillEditor();
    refreshAppearances();
    show();
    raise();
}

// Loads the current card into the form. When there is no store or no such card, it blanks and
// disables the five text fields. A picture path that yields no image, including an empty path,
// shows （无图片）. A loaded picture is scaled to 92 pixels high, inside the label's fixed 96.
void CardsPanel::fillEditor() {
    const Card* card = m_cards->store() ? m_cards->store()->find(m_current) : nullptr;
    const bool has = card != nullptr;
    for (QWidget* w :
         {static_cast<QWidget*>(m_kind), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_aliases),
          static_cast<QWidget*>(m_shortLine), static_cast<QWidget*>(m_text)})
        w->setEnabled(has);
    m_kind->setCurrentIndex(has ? m_kind->findData(int(card->kind)) : 0);
    m_name->setText(has ? card->name : QString());
    m_aliases->setText(has ? card->aliases.join(QStringLiteral("、")) : QString());
    m_shortLine->setText(has ? card->shortLine : QString());
    m_text->setPlainText(has ? card->text : QString());
    const QString picture = has ? m_cards->store()->picturePath(*card) : QString();
    const QPixmap pixmap(picture);
    m_picture->setPixmap(pixmap.isNull() ? QPixmap() : pixmap.scaledToHeight(92, Qt::SmoothTransformation));
    m_picture->setText(pixmap.isNull() ? QStringLiteral("（无图片）") : QString());
}

// Starts from the stored copy of the current card, so fields the form does not edit, such as the
// id, carry over. Then it overwrites kind, name, aliases, short line and text with what is typed.
Card CardsPanel::fromEditor() const {
    Card card;
    if (const Card* kept = m_cards->store() ? m_cards->store()->find(m_current) : nullptr)
        card = *kept;
    card.kind = Card::Kind(m_kind->currentData().toInt());
    card.name = m_name->text().trimmed();
    // Aliases split on any run of 、，,;； or whitespace, and empty parts are dropped. For example,
    // "阿三、 三哥,,老三" gives three aliases.
    static const QRegularExpression split(QStringLiteral("[、，,;；\\s]+"));
    card.aliases = m_aliases->text().split(split, Qt::SkipEmptyParts);
    card.shortLine = m_shortLine->text().trimmed();
    card.text = m_text->toPlainText();
    return card;
}

// True only when a stored current card exists and the card built from the form differs from it.
// With no current card there is nothing to save.
bool CardsPanel::editorDirty() const {
    const Card* kept = m_cards->store() ? m_cards->store()->find(m_current) : nullptr;
    return kept && !(fromEditor() == *kept);
}

// Asks for a name; cancelling or giving a blank name makes nothing. A new card starts with the
// kind of the card being viewed. Form edits are saved before create is called. The created card,
// with the id create gave it, is then shown and the name field focused. A failed create reports
// create's own error.
bool CardsPanel::addCard() {
    InputRequest ask;
    ask.title = QStringLiteral("新建设定");
    ask.prompt = QStringLiteral("名称：");
    const std::optional<QString> name = m_prompter->input(ask);
    if (!name || name->trimmed().isEmpty())
        return false;
    if (editorDirty())
        saveCard();
    Card card;
    card.name = name->trimmed();
    // A new card takes the kind of the one being looked at.
    if (const Card* kept = m_cards->store() ? m_cards->store()->find(m_current) : nullptr)
        card.kind = kept->kind;
    QString error;
    const std::optional<Card> made = m_cards->create(card, &error);
    if (!made) {
        m_prompter->warn(error);
        return false;
    }
    showCard(made->id);
    m_name->setFocus();
    return true;
}

// Writes the form into the current card through BookCards::save. A name that is empty after
// trimming is refused with a warning before anything is written.
bool CardsPanel::saveCard() {
    if (m_current.isEmpty())
        return false;
    const Card card = fromEditor();
    if (card.name.isEmpty()) {
        m_prompter->warn(QStringLiteral("设定需要一个名称。"));
        return false;
    }
    QString error;
    if (!m_cards->save(card, &error)) {
        m_prompter->warn(error);
        return false;
    }
    return true;
}

// Only an explicit Yes removes the card, because the dialog's default answer is No. The card's
// name appears in the question and in any failure message.
bool CardsPanel::deleteCard() {
    const Card* card = m_cards->store() ? m_cards->store()->find(m_current) : nullptr;
    if (!card)
        return false;
    MessageRequest ask;
    ask.caption = QStringLiteral("删除设定");
    ask.text = QStringLiteral("删除设定“%1”？\n它会放进回收站，可用“找回”取回。").arg(card->name);
    ask.icon = MessageIcon::Question;
    ask.buttons = MessageButtons::YesNo;
    ask.defaultButton = Answer::No;
    if (m_prompter->message(ask) != Answer::Yes)
        return false;
    QString error;
    if (!m_cards->remove(m_current, &error)) {
        m_prompter->warn(QStringLiteral("没能删除“%1”：%2").arg(card->name, error));
        return false;
    }
    return true;
}

// Needs a current card; a cancelled or empty choice does nothing. Form edits are saved before
// setPicture, so they are not lost when the card's picture changes.
bool CardsPanel::choosePicture() {
    if (m_current.isEmpty())
        return false;
    FileDialogRequest ask;
    ask.title = QStringLiteral("选择图片");
    ask.filter = QStringLiteral("图片(*.png;*.jpg;*.jpeg;*.bmp;*.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif");
    const std::optional<QString> chosen = m_prompter->chooseFile(ask);
    if (!chosen || chosen->isEmpty())
        return false;
    if (editorDirty())
        saveCard();
    QString error;
    if (!m_cards->setPicture(m_current, *chosen, &error)) {
        m_prompter->warn(error);
        return false;
    }
    return true;
}

// Fills the 出场章节 list with each chapter where the current card appears, its count, and the chapter
// path that a double-click opens. With no current card, ownerOf is negative and the summary is
// cleared. The summary takes the first and last entries of table.of(owner) as the first and latest
// appearance, in the order the table returns them.
void CardsPanel::refreshAppearances() {
    const AppearanceTable& table = m_cards->appearances();
    m_appearances->clear();
    const int owner = m_cards->ownerOf(m_current);
    const QList<AppearanceTable::Appearance> found = table.of(owner);
    for (const AppearanceTable::Appearance& a : found) {
        const AppearanceTable::Chapter& c = table.chapters().at(a.chapter);
        auto* item =
            new QListWidgetItem(QStringLiteral("%1　%2 次").arg(chapterText(c)).arg(a.count), m_appearances);
        item->setData(Qt::UserRole, c.path);
    }
    if (owner < 0)
        m_summary->clear();
    else if (found.isEmpty())
        m_summary->setText(QStringLiteral("尚未出场"));
    else
        m_summary->setText(QStringLiteral("出场 %1 章，共 %2 次；首次：%3；最近：%4")
                               .arg(found.size())
                               .arg(table.total(owner))
                               .arg(chapterText(table.chapters().at(found.first().chapter)),
                                    chapterText(table.chapters().at(found.last().chapter))));
    // The 本章出场 list shows who appears in the open chapter. Each owner is an index into cards(),
    // and any index past its end is skipped instead of read. Clicking an entry shows that card.
    m_present->clear();
    const QList<Card>& cards = m_cards->cards();
    for (const AppearanceTable::Presence& p : table.in(m_cards->openChapter())) {
        if (p.owner >= cards.size())
            continue;
        const Card& card = cards.at(p.owner);
        auto* item = new QListWidgetItem(QStringLiteral("%1　%2 次").arg(card.name).arg(p.count), m_present);
        item->setData(Qt::UserRole, card.id);
        item->setToolTip(card.shortLine);
    }
}

} // namespace yz::notes
