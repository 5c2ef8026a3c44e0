/*
 * Gives a card the list of names it is found by, maps each kind to and from the text stored for
 * it, and writes and reads the card as a JSON object. Reading accepts only an object with an id
 * and a name that is not blank; an unknown kind, wrong-typed aliases and missing fields fall back
 * to defaults rather than failing.
 */
#include "card.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace yz::notes {

QStringList Card::names() const {
    QStringList all;
    // Names are trimmed, blank ones dropped and exact repeats kept once: name " 林 " with aliases
    // {"林", "", "小林"} gives {"林", "小林"}.
    const auto add = [&all](const QString& raw) {
        const QString name = raw.trimmed();
        if (!name.isEmpty() && !all.contains(name))
            all << name;
    };
    add(name);
    for (const QString& alias : aliases)
        add(alias);
    return all;
}

QList<Card::Kind> Card::kinds() {
    return {Kind::Person, Kind::Place, Kind::Faction, Kind::Item, Kind::Other};
}

QString Card::kindText(Kind kind) {
    switch (kind) {
    case Kind::Person:
        return QStringLiteral("人物");
    case Kind::Place:
        return QStringLiteral("地点");
    case Kind::Faction:
        return QStringLiteral("势力");
    case Kind::Item:
        return QStringLiteral("物品");
    case Kind::Other:
        // Other falls through to the return below, as would any value outside the enum.
        break;
    }
    return QStringLiteral("其他");
}

bool Card::kindFromText(const QString& text, Kind* kind) {
    // Compares against kindText() of each kind, so reading mirrors writing exactly; on false
    // `*kind` is left as it was.
    for (Kind k : kinds())
        if (kindText(k) == text) {
            *kind = k;
            return true;
        }
    return false;
}

QByteArray Card::toJson() const {
    QJsonObject o;
    // A format number is written with every card; fromJson() does not read it back.
    o.insert(QStringLiteral("格式"), 1);
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("类别"), kindText(kind));
    o.insert(QStringLiteral("名称"), name);
    o.insert(QStringLiteral("别名"), QJsonArray::fromStringList(aliases));
    o.insert(QStringLiteral("简介"), shortLine);
    o.insert(QStringLiteral("正文"), text);
    o.insert(QStringLiteral("图片"), picture);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool Card::fromJson(const QByteArray& bytes, Card* card, QString* error) {
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (parse.error != QJsonParseError::NoError)
        return fail(QStringLiteral("不是设定文件（%1）").arg(parse.errorString()));
    if (!doc.isObject())
        return fail(QStringLiteral("不是设定文件"));
    const QJsonObject o = doc.object();
    Card read;
    read.id = o.value(QStringLiteral("id")).toString();
    read.name = o.value(QStringLiteral("名称")).toString();
    // The id and a non-blank name are the only required fields; everything else may be missing and
    // is read as empty.
    if (read.id.isEmpty() || read.name.trimmed().isEmpty())
        return fail(QStringLiteral("设定文件缺少编号或名称"));
    // A kind written by a later version falls back to 其他 rather than
    // losing the card.
    if (!kindFromText(o.value(QStringLiteral("类别")).toString(), &read.kind))
        read.kind = Kind::Other;
    // Entries of the alias array that are not strings are skipped.
    for (const QJsonValue& alias : o.value(QStringLiteral("别名")).toArray())
        if (alias.isString())
            read.aliases << alias.toString();
    read.shortLine = o.value(QStringLiteral("简介")).toString();
    read.text = o.value(QStringLiteral("正文")).toString();
    read.picture = o.value(QStringLiteral("图片")).toString();
    *card = read;
    return true;
}

} // namespace yz::notes
