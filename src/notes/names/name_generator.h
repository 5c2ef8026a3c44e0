#pragma once

#include "name_lists.h"

#include <QRandomGenerator>
#include <QStringList>

namespace yz::notes {

// Names for characters, a batch at a time, from the shipped lists. Chinese
// styles give surname + a given name of one or two characters; 西式音译
// gives given name·surname. The lists are read once, by whoever makes the
// generator.
class NameGenerator {
public:
    static constexpr int batchSize = 10;

    struct Batch {
        QStringList names; // distinct; fewer than asked only when the lists run short
        QString error;     // why there are none
    };

    explicit NameGenerator(NameLists lists);
    // Reproducible batches, for tests.
    NameGenerator(NameLists lists, quint32 seed);

    // fixedSurname, when not empty, is the surname of every name (a family).
    Batch generate(NameStyle style, NameGender gender, const QString& fixedSurname = {},
                   int count = batchSize);

    // Why a surname typed by the author cannot be used; empty when it can.
    static QString surnameProblem(const QString& surname, NameStyle style);

    const NameLists& lists() const { return m_lists; }

private:
    QString pickSurname(NameStyle style);
    QString pickChineseGiven(NameStyle style, NameGender gender, const QString& surname);
    QString pick(const QStringList& from);
    bool chance(double p);

    NameLists m_lists;
    QRandomGenerator m_random;
};

} // namespace yz::notes
