#pragma once

#include "name_list.h"
#include "name_style.h"

#include <QHash>
#include <QStringList>

namespace yz::notes {

// Every list the generator draws from, read once from a folder: the one
// compiled into the program, or a folder of test lists.
class NameLists {
public:
    static QString builtInFolder(); // ":/yz/names"
    static NameLists load(const QString& folder = builtInFolder());

    // The file of each list inside the folder.
    static QString surnamesFile() { return QStringLiteral("surnames.txt"); }
    static QString compoundSurnamesFile() { return QStringLiteral("compound_surnames.txt"); }
    static QString westernSurnamesFile() { return QStringLiteral("western_surnames.txt"); }
    static QString givenFile(NameStyle style, NameGender gender);

    const NameList& surnames() const { return m_surnames; }                 // 单姓, commonest first
    const NameList& compoundSurnames() const { return m_compoundSurnames; } // 复姓
    const NameList& westernSurnames() const { return m_westernSurnames; }
    // Characters and whole given names for the Chinese styles; whole given
    // names for 西式音译.
    const NameList& given(NameStyle style, NameGender gender) const;

    // One line per skipped line or unreadable file, for the log.
    QStringList problems() const;

private:
    static int key(NameStyle style, NameGender gender) { return int(style) * 8 + int(gender); }

    NameList m_surnames;
    NameList m_compoundSurnames;
    NameList m_westernSurnames;
    QHash<int, NameList> m_given;
};

} // namespace yz::notes
