#include "name_generator.h"

#include <QSet>
#include <cmath>

namespace yz::notes {

namespace {

const QChar middleDot(0x00B7); // ·

bool isChinese(NameStyle style) {
    return style != NameStyle::Western;
}

int codePoints(const QString& text) {
    return int(text.toUcs4().size());
}

bool sharesCharacter(const QString& a, const QString& b) {
    const QList<uint> left = a.toUcs4();
    for (uint c : b.toUcs4())
        if (left.contains(c))
            return true;
    return false;
}

} // namespace

NameGenerator::NameGenerator(NameLists lists)
    : m_lists(std::move(lists)), m_random(QRandomGenerator::securelySeeded()) {}

NameGenerator::NameGenerator(NameLists lists, quint32 seed) : m_lists(std::move(lists)), m_random(seed) {}

bool NameGenerator::chance(double p) {
    return m_random.generateDouble() < p;
}

QString NameGenerator::pick(const QStringList& from) {
    return from.at(int(m_random.bounded(quint32(from.size()))));
}

QString NameGenerator::surnameProblem(const QString& surname, NameStyle style) {
    const QString s = surname.trimmed();
    if (s.isEmpty())
        return {};
    if (isChinese(style)) {
        // Up to four: 欧阳 and 司马 are two, 爱新觉罗 is four.
        if (!NameList::fits(s, NameList::Shape::Transliterated) || codePoints(s) > 4)
            return QStringLiteral("固定的姓请写一到四个汉字，如“林”或“欧阳”。");
        return {};
    }
    // A transliterated surname may itself have parts: 范·德·萨.
    const QStringList parts = s.split(middleDot);
    for (const QString& part : parts)
        if (!NameList::fits(part, NameList::Shape::Transliterated))
            return QStringLiteral("固定的姓请用汉字音译，如“布朗”。");
    return {};
}

QString NameGenerator::pickSurname(NameStyle style) {
    if (style == NameStyle::Western)
        return m_lists.westernSurnames().isEmpty() ? QString() : pick(m_lists.westernSurnames().entries());
    const QStringList& single = m_lists.surnames().entries();
    const QStringList& compound = m_lists.compoundSurnames().entries();
    // 复姓 are a flavour of the old and the immortal worlds, rare in a modern cast.
    const double compoundShare = style == NameStyle::Modern ? 0.03 : style == NameStyle::Ancient ? 0.1 : 0.18;
    if (!compound.isEmpty() && (single.isEmpty() || chance(compoundShare)))
        return pick(compound);
    if (single.isEmpty())
        return {};
    if (style != NameStyle::Modern)
        return pick(single);
    // The list runs from the commonest surname down; a modern cast is mostly
    // 王, 李 and 张 with the odd 闵 or 昝, so the draw leans to the top.
    const double u = m_random.generateDouble();
    return single.at(std::min(int(single.size()) - 1, int(std::floor(u * u * single.size()))));
}

QString NameGenerator::pickChineseGiven(NameStyle style, NameGender gender, const QString& surname) {
    QStringList characters;
    QStringList whole;
    for (const QString& entry : m_lists.given(style, gender).entries())
        (codePoints(entry) == 1 ? characters : whole) << entry;
    QString given;
    if (!whole.isEmpty() && (characters.isEmpty() || chance(0.15))) {
        given = pick(whole);
    } else {
        const QString first = pick(characters);
        // 叠字 (婷婷, 依依) suit a girl of the old or the modern world now and then.
        const bool doubled = gender == NameGender::Female &&
                             (style == NameStyle::Ancient || style == NameStyle::Modern) && chance(0.06);
        const double singleShare = style == NameStyle::Modern ? 0.15 : 0.2;
        if (doubled)
            given = first + first;
        else if (characters.size() == 1 || chance(singleShare))
            given = first;
        else {
            QString second = pick(characters);
            while (second == first)
                second = pick(characters);
            given = first + second;
        }
    }
    // 林林, 张小张: a given name that repeats the surname reads as a mistake.
    return sharesCharacter(surname, given) ? QString() : given;
}

NameGenerator::Batch NameGenerator::generate(NameStyle style, NameGender gender, const QString& fixedSurname,
                                             int count) {
    Batch batch;
    const QString locked = fixedSurname.trimmed();
    if (const QString problem = surnameProblem(locked, style); !problem.isEmpty()) {
        batch.error = problem;
        return batch;
    }
    const NameList& given = m_lists.given(style, gender);
    const QString kind = styleText(style) + middleDot + genderText(gender);
    if (given.isEmpty()) {
        batch.error = QStringLiteral("“%1”的名字列表是空的，取不了名。").arg(kind);
        if (!given.error().isEmpty())
            batch.error += given.error();
        return batch;
    }
    if (locked.isEmpty()) {
        const bool noSurnames = style == NameStyle::Western
                                    ? m_lists.westernSurnames().isEmpty()
                                    : m_lists.surnames().isEmpty() && m_lists.compoundSurnames().isEmpty();
        if (noSurnames) {
            batch.error = style == NameStyle::Western ? QStringLiteral("西式音译的姓氏列表是空的，取不了名。")
                                                      : QStringLiteral("姓氏列表是空的，取不了名。");
            batch.error += QStringLiteral("可以在“固定姓氏”里自己写一个姓。");
            return batch;
        }
    }

    QSet<QString> seen;
    // Short lists (a test's, or a family whose surname rules out most
    // characters) run dry; the attempts are bounded so the window never hangs.
    for (int attempt = 0; attempt < count * 50 && batch.names.size() < count; ++attempt) {
        const QString surname = locked.isEmpty() ? pickSurname(style) : locked;
        QString name;
        if (style == NameStyle::Western) {
            const QString first = pick(given.entries());
            if (first == surname)
                continue;
            name = first + middleDot + surname;
        } else {
            const QString first = pickChineseGiven(style, gender, surname);
            if (first.isEmpty())
                continue;
            name = surname + first;
        }
        if (!seen.contains(name)) {
            seen.insert(name);
            batch.names << name;
        }
    }
    if (batch.names.isEmpty())
        batch.error = QStringLiteral("按“%1”和这个姓取不出名字，换个姓试试。").arg(kind);
    return batch;
}

} // namespace yz::notes
