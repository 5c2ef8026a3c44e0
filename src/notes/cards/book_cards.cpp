/*
 * Joins a book's CardStore, a NameMatcher built from the cards' names, the live counter of the
 * open page and the background scanner into one AppearanceTable. An owner is a card's index in
 * cards(), used alike by the matcher, the table and the counters. rebuild() makes a new matcher
 * and generation only when the names or the chapter count changed, resets the table and rescans
 * the closed chapters. The open chapter's row comes from the live page plus the other sheets, and
 * the scanner's result for it is dropped while a page is live. Edits go through the store and then
 * rebuild().
 */
#include "book_cards.h"

#include "appearance_scanner.h"
#include "live_names.h"

#include <QTextDocument>

namespace yz::notes {

BookCards::BookCards(QString recycleBin, QObject* parent)
    : QObject(parent), m_recycleBin(std::move(recycleBin)), m_live(new LiveNames(this)),
      m_scanner(new AppearanceScanner(this)) {
    // The live page recounted: only the open chapter's row changes.
    connect(m_live, &LiveNames::countsChanged, this, [this] {
        if (m_openPath.isEmpty() || !m_live->document())
            return;
        keepOpenCounts();
        Q_EMIT appearancesChanged();
    });
    // Per-chapter results only fill the table; listeners hear once, when the scan finishes.
    connect(m_scanner, &AppearanceScanner::counted, this,
            [this](const QString& path, const std::vector<int>& c) {
                // The open chapter's own counts come from its page, newer than its file.
                if (path == m_openPath && m_live->document())
                    return;
                m_table.setCounts(path, c);
            });
    connect(m_scanner, &AppearanceScanner::progress, this, &BookCards::scanProgress);
    connect(m_scanner, &AppearanceScanner::finished, this, [this](int unreadable) {
        Q_EMIT appearancesChanged();
        Q_EMIT scanFinished(unreadable);
    });
}

// The scanner is a child of this object and is destroyed along with it; it is told to stop first.
BookCards::~BookCards() {
    m_scanner->cancel();
}

QString BookCards::bookFolder() const {
    return m_store ? m_store->bookFolder() : QString();
}

const QList<Card>& BookCards::cards() const {
    // A static empty list lets callers hold the returned reference when no book is open.
    static const QList<Card> none;
    return m_store ? m_store->cards() : none;
}

void BookCards::openBook(const QString& bookFolder, const QList<AppearanceTable::Chapter>& chapters) {
    // Stops the scan of the previous book first. Clearing the signature makes rebuild() build a
    // new matcher and generation for the new book in all but the case where both signatures are
    // empty.
    m_scanner->cancel();
    m_chapters = chapters;
    m_signature.clear();
    if (bookFolder.isEmpty()) {
        m_store.reset();
    } else {
        m_store = std::make_unique<CardStore>(bookFolder, m_recycleBin);
        m_store->load();
    }
    rebuild();
}

void BookCards::setOpenChapter(const QString& path, QTextDocument* page, const QStringList& otherSheets) {
    // The chapter left behind keeps what its page last counted: that is
    // what went into its file.
    if (!m_openPath.isEmpty() && m_live->document() && m_openPath != path)
        keepOpenCounts();
    m_openPath = path;
    m_otherSheets = otherSheets;
    // The other sheets are counted with the current matcher before the new page's counts are
    // stored below.
    countOtherSheets();
    m_live->setDocument(page);
    keepOpenCounts();
    Q_EMIT appearancesChanged();
}

void BookCards::countOtherSheets() {
    // Sized to the number of cards; an owner outside that range is skipped, not counted.
    m_otherCounts.assign(cards().size(), 0);
    if (!m_matcher)
        return;
    QList<NameMatcher::Match> found;
    for (const QString& text : std::as_const(m_otherSheets)) {
        found.clear();
        m_matcher->find(text, &found);
        for (const NameMatcher::Match& m : found)
            if (size_t(m.owner) < m_otherCounts.size())
                ++m_otherCounts[size_t(m.owner)];
    }
}

void BookCards::keepOpenCounts() {
    if (m_openPath.isEmpty() || !m_live->document())
        return;
    std::vector<int> counts = m_live->counts();
    // Adds the other sheets' counts over the shorter of the two vectors; setCounts then pads the
    // result to the owner count.
    for (size_t k = 0; k < counts.size() && k < m_otherCounts.size(); ++k)
        counts[k] += m_otherCounts[k];
    m_table.setCounts(m_openPath, counts);
}

int BookCards::ownerOf(const QString& id) const {
    const QList<Card>& all = cards();
    // The position found is the owner index used throughout the table and matcher.
    for (int k = 0; k < all.size(); ++k)
        if (all.at(k).id == id)
            return k;
    return -1;
}

QStringList BookCards::search(const QString& query) const {
    QStringList ids;
    const QString q = query.trimmed();
    for (const Card& card : cards()) {
        // An empty or blank query matches every card. Joining the aliases lets one search cover
        // all of them.
        if (q.isEmpty() || card.name.contains(q, Qt::CaseInsensitive) ||
            card.aliases.join(QLatin1Char('\n')).contains(q, Qt::CaseInsensitive) ||
            card.shortLine.contains(q, Qt::CaseInsensitive) || card.text.contains(q, Qt::CaseInsensitive))
            ids << card.id;
    }
    return ids;
}

void BookCards::rebuild() {
    QList<NameMatcher::Name> names;
    // The signature is the first chapter's path followed by one "owner:name" line per name: cards
    // "林" (alias "小林") and "陈" give "\n0:林\n0:小林\n1:陈" after the path. Reordering or renaming
    // changes it.
    QString signature = m_chapters.isEmpty() ? QString() : m_chapters.first().path;
    const QList<Card>& all = cards();
    for (int k = 0; k < all.size(); ++k)
        for (const QString& name : all.at(k).names()) {
            names.append({name, k});
            signature += QLatin1Char('\n') + QString::number(k) + QLatin1Char(':') + name;
        }
    // A short line or a text changed: the names, and so the counts, stand.
    if (m_matcher && signature == m_signature && m_chapters.size() == m_table.chapters().size()) {
        Q_EMIT cardsChanged();
        return;
    }
    m_signature = signature;
    m_matcher = std::make_shared<const NameMatcher>(names);
    // A new generation keeps the scanner from reusing counts made with the previous names.
    ++m_generation;
    // The table is reset before the open chapter's row is refilled below; the closed chapters are
    // filled by the scan that rescan() starts.
    m_table.setChapters(m_chapters, int(all.size()));
    countOtherSheets();
    m_live->setMatcher(m_matcher, int(all.size()));
    keepOpenCounts();
    Q_EMIT cardsChanged();
    rescan();
}

void BookCards::rescan() {
    QStringList closed;
    for (const AppearanceTable::Chapter& chapter : std::as_const(m_chapters))
        if (chapter.path != m_openPath || !m_live->document())
            closed << chapter.path;
    // With no cards there is nothing to count: no scan starts, and listeners are told at once.
    if (cards().isEmpty()) {
        Q_EMIT appearancesChanged();
        return;
    }
    m_scanner->start(closed, m_matcher, int(cards().size()), m_generation);
}

std::optional<Card> BookCards::create(const Card& card, QString* error) {
    if (!m_store) {
        if (error)
            *error = QStringLiteral("请先在目录中打开一本书的章节，设定集随书保存。");
        return std::nullopt;
    }
    std::optional<Card> made = m_store->create(card, error);
    if (made)
        rebuild();
    return made;
}

bool BookCards::save(const Card& card, QString* error) {
    // rebuild() runs only after the store accepted the write.
    if (!m_store || !m_store->save(card, error))
        return false;
    rebuild();
    return true;
}

bool BookCards::remove(const QString& id, QString* error) {
    if (!m_store || !m_store->remove(id, error))
        return false;
    rebuild();
    return true;
}

bool BookCards::setPicture(const QString& id, const QString& source, QString* error) {
    if (!m_store || !m_store->setPicture(id, source, error))
        return false;
    // A picture changes no names, so the matcher and counts stand and only cardsChanged is sent.
    Q_EMIT cardsChanged();
    return true;
}

bool BookCards::restoreLastDeleted(QString* error) {
    if (!m_store)
        return false;
    const QList<Trash::Item> deleted = m_store->deleted();
    if (deleted.isEmpty()) {
        if (error)
            *error = QStringLiteral("本书没有删除过的设定。");
        return false;
    }
    // Restores the first item deleted() lists; a restored card brings its names back, hence the
    // rebuild.
    if (!m_store->restore(deleted.first(), error))
        return false;
    rebuild();
    return true;
}

} // namespace yz::notes
