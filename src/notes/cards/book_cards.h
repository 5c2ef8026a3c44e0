#pragma once

#include "appearance_table.h"
#include "card_store.h"
#include "name_matcher.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class QTextDocument;

namespace yz::notes {

class AppearanceScanner;
class LiveNames;

// The 设定集 of the book being written, with no widget: its cards, the names
// they mark on the open page, and who appears in which chapter. The panel
// and the marks show it; tests drive it directly.
class BookCards : public QObject {
    Q_OBJECT
public:
    explicit BookCards(QString recycleBin, QObject* parent = nullptr);
    ~BookCards() override;

    // The book folder and its chapters in catalog order; an empty folder for
    // no book. Reloads the cards and rescans the closed chapters.
    void openBook(const QString& bookFolder, const QList<AppearanceTable::Chapter>& chapters);
    QString bookFolder() const;
    // The chapter file being written and its live page (either may be empty).
    // `otherSheets`: the texts of the chapter's sheets not on the page,
    // counted with it.
    void setOpenChapter(const QString& path, QTextDocument* page, const QStringList& otherSheets = {});
    QString openChapter() const { return m_openPath; }

    CardStore* store() const { return m_store.get(); }
    const QList<Card>& cards() const;
    int ownerOf(const QString& id) const; // -1 for none
    // Ids of the cards whose name, aliases, short line or text hold `query`.
    QStringList search(const QString& query) const;

    std::optional<Card> create(const Card& card, QString* error = nullptr);
    bool save(const Card& card, QString* error = nullptr);
    bool remove(const QString& id, QString* error = nullptr);
    bool setPicture(const QString& id, const QString& source, QString* error = nullptr);
    bool restoreLastDeleted(QString* error = nullptr);

    LiveNames* live() const { return m_live; }
    AppearanceScanner* scanner() const { return m_scanner; }
    const AppearanceTable& appearances() const { return m_table; }

Q_SIGNALS:
    void cardsChanged();
    void appearancesChanged();
    void scanProgress(int done, int total);
    void scanFinished(int unreadable);

private:
    void rebuild();
    void rescan();
    void countOtherSheets();
    void keepOpenCounts();

    QString m_recycleBin;
    std::unique_ptr<CardStore> m_store;
    std::shared_ptr<const NameMatcher> m_matcher;
    quint64 m_generation = 0;
    QString m_signature; // the names the matcher was built from
    QList<AppearanceTable::Chapter> m_chapters;
    AppearanceTable m_table;
    LiveNames* m_live;
    AppearanceScanner* m_scanner;
    QString m_openPath;
    QStringList m_otherSheets;
    std::vector<int> m_otherCounts;
};

} // namespace yz::notes
