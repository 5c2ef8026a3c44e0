#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace yz::notes {

// One entry of a book's 设定集: a character, place, faction, item or
// anything else the author wants to keep beside the text.
struct Card {
    enum class Kind { Person, Place, Faction, Item, Other };

    QString id; // random and stable: the file's name, never the card's
    Kind kind = Kind::Person;
    QString name;
    QStringList aliases;
    QString shortLine; // shown when the pointer rests on the name in the text
    QString text;
    QString picture; // file name beside the card's file; empty for none

    // The name and the aliases that are not empty, each once.
    QStringList names() const;

    static QString kindText(Kind kind); // "人物" ...
    static QList<Kind> kinds();
    // False for a text that names no kind.
    static bool kindFromText(const QString& text, Kind* kind);

    QByteArray toJson() const;
    // False (and `error` says why) for bytes that are no card.
    static bool fromJson(const QByteArray& bytes, Card* card, QString* error);

    bool operator==(const Card&) const = default;
};

} // namespace yz::notes
