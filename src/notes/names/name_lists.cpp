/*
 * Locates and loads every name list from one folder: three surname lists and one given-name list
 * for each style and gender. Each list is read on its own, so an unreadable file leaves only that
 * list empty. given looks lists up by a combined key, and problems gathers every list's read error
 * and skipped lines.
 */
#include "name_lists.h"

#include <QDir>

namespace yz::notes {

QString NameLists::builtInFolder() {
    return QStringLiteral(":/yz/names");
}

QString NameLists::givenFile(NameStyle style, NameGender gender) {
    // These arrays are indexed by the enum values, so their order must follow NameStyle and
    // NameGender: Xianxia with Female gives xianxia_female.txt.
    static const char* styles[] = {"ancient", "modern", "xianxia", "western"};
    static const char* genders[] = {"male", "female", "neutral"};
    return QStringLiteral("%1_%2.txt")
        .arg(QLatin1String(styles[int(style)]), QLatin1String(genders[int(gender)]));
}

NameLists NameLists::load(const QString& folder) {
    const QDir dir(folder);
    using Shape = NameList::Shape;
    NameLists lists;
    lists.m_surnames = NameList::read(dir.filePath(surnamesFile()), Shape::Chinese);
    lists.m_compoundSurnames = NameList::read(dir.filePath(compoundSurnamesFile()), Shape::Chinese);
    lists.m_westernSurnames = NameList::read(dir.filePath(westernSurnamesFile()), Shape::Transliterated);
    for (NameStyle style : allStyles()) {
        // Western given names are transliterated and may run to eight characters.
        const Shape shape = style == NameStyle::Western ? Shape::Transliterated : Shape::Chinese;
        for (NameGender gender : allGenders())
            lists.m_given.insert(key(style, gender),
                                 NameList::read(dir.filePath(givenFile(style, gender)), shape));
    }
    return lists;
}

const NameList& NameLists::given(NameStyle style, NameGender gender) const {
    // A style and gender with no loaded list get a shared empty list, so callers always receive a
    // valid reference.
    static const NameList none;
    const auto found = m_given.constFind(key(style, gender));
    return found == m_given.constEnd() ? none : *found;
}

QStringList NameLists::problems() const {
    QList<const NameList*> all{&m_surnames, &m_compoundSurnames, &m_westernSurnames};
    for (NameStyle style : allStyles())
        for (NameGender gender : allGenders())
            all << &given(style, gender);
    QStringList out;
    for (const NameList* list : all) {
        if (!list->error().isEmpty())
            out << list->error();
        for (int line : list->skippedLines())
            out << QStringLiteral("名字列表“%1”第%2行不是一个名字，已跳过").arg(list->source()).arg(line);
    }
    return out;
}

} // namespace yz::notes
