#include "typeset_rules.h"

#include <QMap>

namespace yz::publish {

const QString TypesetRules::indent = QStringLiteral("\u3000\u3000");

namespace {

// Chinese text, or punctuation that only Chinese text uses.
bool isChinese(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F) ||
           (u >= 0xFF01 && u <= 0xFF5E) || u == 0x201C || u == 0x201D || u == 0x2018 || u == 0x2019 ||
           u == 0x2026 || u == 0x2014 || c.isSurrogate();
}

QChar neighbour(const QString& t, qsizetype from, int step) {
    for (qsizetype i = from + step; i >= 0 && i < t.size(); i += step) {
        if (t.at(i) != QLatin1Char(' '))
            return t.at(i);
    }
    return {};
}

QChar fullWidth(QChar c) {
    switch (c.unicode()) {
    case ',':
        return QChar(0xFF0C);
    case '.':
        return QChar(0x3002);
    case '!':
        return QChar(0xFF01);
    case '?':
        return QChar(0xFF1F);
    case ':':
        return QChar(0xFF1A);
    case ';':
        return QChar(0xFF1B);
    case '(':
        return QChar(0xFF08);
    case ')':
        return QChar(0xFF09);
    default:
        return {};
    }
}

} // namespace

bool TypesetRules::isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x3000) || c == QChar(0x00A0) ||
           c == QChar(0x2002) || c == QChar(0x2003) || c == QChar(0xFEFF);
}

QString TypesetRules::punctuation(const QString& t, QList<Edit>* edits) {
    QString out;
    out.reserve(t.size());
    int quotes = 0;
    auto edit = [edits](qsizetype at, qsizetype length, const QString& text) {
        if (edits)
            edits->append({at, length, text});
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        const QChar before = neighbour(t, i, -1);
        const QChar after = neighbour(t, i, +1);
        const bool among = isChinese(before) || isChinese(after);
        // "..." and longer among Chinese: the Chinese ellipsis.
        if (c == QLatin1Char('.') && i + 2 < t.size() && t.at(i + 1) == QLatin1Char('.') &&
            t.at(i + 2) == QLatin1Char('.')) {
            qsizetype end = i;
            while (end < t.size() && t.at(end) == QLatin1Char('.'))
                ++end;
            const QChar next = neighbour(t, end - 1, +1);
            if (isChinese(before) || isChinese(next)) {
                out += QStringLiteral("……");
                edit(i, end - i, QStringLiteral("……"));
                i = end - 1;
                continue;
            }
            out += t.mid(i, end - i);
            i = end - 1;
            continue;
        }
        if (c == QLatin1Char('"') && among) {
            const QChar quote = (quotes++ % 2 == 0) ? QChar(0x201C) : QChar(0x201D);
            out += quote;
            edit(i, 1, QString(quote));
            continue;
        }
        const QChar full = fullWidth(c);
        // Numbers keep their points and separators: 3.14, 1,000, 12:30.
        const bool inNumber = i > 0 && i + 1 < t.size() && t.at(i - 1).isDigit() && t.at(i + 1).isDigit();
        if (!full.isNull() && among && !inNumber) {
            out += full;
            const qsizetype at = i;
            // The blank typed after a half-width mark has no place after a
            // full-width one.
            while (i + 1 < t.size() && t.at(i + 1) == QLatin1Char(' ') && full != QChar(0xFF08))
                ++i;
            edit(at, i - at + 1, QString(full));
            continue;
        }
        out += c;
    }
    return out;
}

QString TypesetRules::paragraph(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    if (start == end)
        return {};
    return indent + punctuation(text.mid(start, end - start));
}

int TypesetRules::evenGap(const QList<int>& gaps) {
    QMap<int, int> counts;
    for (int g : gaps)
        ++counts[g];
    int best = 0;
    int bestCount = 0;
    // On a tie the gap nearest to one blank line wins: the usual habit.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount || (it.value() == bestCount && qAbs(it.key() - 1) < qAbs(best - 1))) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

} // namespace yz::publish
