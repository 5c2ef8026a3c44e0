#pragma once

#include "card.h"
#include "platform/trash.h"

#include <QList>
#include <QString>
#include <optional>

namespace yz::notes {

// The 设定集 of one book: one small JSON file per card in a hidden folder of
// the book's own folder, so the cards move, rename, copy and back up with the
// book while the catalog never lists them.
class CardStore {
public:
    struct Problem {
        QString path;
        QString error;
    };

    // `recycleBin` takes deleted cards when the system trash cannot.
    CardStore(QString bookFolder, QString recycleBin);

    static QString folderName(); // ".砚舟设定"
    QString bookFolder() const { return m_book; }
    QString folder() const;

    // Reads every card file. A file that cannot be read is listed in
    // problems() and left exactly as it is. False when there were problems.
    bool load();
    const QList<Card>& cards() const { return m_cards; }
    const QList<Problem>& problems() const { return m_problems; }
    const Card* find(const QString& id) const;

    // A new card under a new id, written at once; nullopt with `error` when
    // it could not be written.
    std::optional<Card> create(Card card, QString* error = nullptr);
    // Writes a card that has an id. Refused for the id of a file that could
    // not be read: that file may hold the author's text in a shape this
    // version does not know.
    bool save(const Card& card, QString* error = nullptr);
    // Into the trash (the system's or 回收站), with its picture, never gone
    // for good.
    bool remove(const QString& id, QString* error = nullptr);
    // Copies a picture into the cards folder as `<id>.png`/`<id>.jpg` and
    // saves the card pointing at it.
    bool setPicture(const QString& id, const QString& source, QString* error = nullptr);
    QString picturePath(const Card& card) const; // empty without a picture

    // Cards deleted from this book, newest first, and bringing one back.
    QList<Trash::Item> deleted() const;
    bool restore(const Trash::Item& item, QString* error = nullptr);

private:
    QString cardPath(const QString& id) const;
    bool write(const Card& card, QString* error);
    bool unreadable(const QString& id) const;

    QString m_book;
    QString m_recycleBin;
    QList<Card> m_cards;
    QList<Problem> m_problems;
};

} // namespace yz::notes
