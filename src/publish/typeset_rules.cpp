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

// Quotes are decided as pairs before any other mark: whether a closing
// quote stands among Chinese is a question about the whole quotation, not
// about the half-width full stop typed just before it.
class QuotePairs {
public:
    explicit QuotePairs(const QString& t) : m_text(t), m_out(t) {
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t.at(i);
            if (c == QLatin1Char('"'))
                straight(m_double, i, QChar(0x201C), QChar(0x201D));
            else if (c == QChar(0x201C))
                m_double = {i, false};
            else if (c == QChar(0x201D))
                fullWidthClose(m_double, QChar(0x201C));
            else if (c == QLatin1Char('\'') && !isApostrophe(i))
                straight(m_single, i, QChar(0x2018), QChar(0x2019));
            else if (c == QChar(0x2018))
                m_single = {i, false};
            else if (c == QChar(0x2019))
                fullWidthClose(m_single, QChar(0x2018));
        }
        // A quote left without a partner stays as typed, so the author sees
        // which one lacks it; only a paragraph's opening quote is plain
        // enough, since a speech of several paragraphs closes only at its end.
        leadingOpener(m_double, QChar(0x201C));
        leadingOpener(m_single, QChar(0x2018));
    }

    // The text with the paired quotes made full-width.
    const QString& text() const { return m_out; }

private:
    struct Open {
        qsizetype at = -1;
        bool straight = false;
    };

    // Between two letters of a Western word (don't, it's) it is no quote.
    bool isApostrophe(qsizetype i) const {
        auto latin = [](QChar c) { return c.isLetterOrNumber() && !isChinese(c); };
        return i > 0 && i + 1 < m_text.size() && latin(m_text.at(i - 1)) && latin(m_text.at(i + 1));
    }

    // The nearest word beside a quote, past blanks and the half-width marks
    // typed with it (the colon of 他说:"OK").
    QChar nearestWord(qsizetype from, int step) const {
        for (qsizetype i = from + step; i >= 0 && i < m_text.size(); i += step) {
            const QChar c = m_text.at(i);
            if (c != QLatin1Char(' ') && fullWidth(c).isNull())
                return c;
        }
        return {};
    }

    bool amongChinese(qsizetype from, qsizetype to) const {
        if (isChinese(nearestWord(from, -1)) || isChinese(nearestWord(to, +1)))
            return true;
        for (qsizetype i = from + 1; i < to; ++i) {
            if (isChinese(m_text.at(i)))
                return true;
        }
        return false;
    }

    void straight(Open& open, qsizetype at, QChar opening, QChar closing) {
        if (open.at < 0) {
            open = {at, true};
            return;
        }
        if (!open.straight || amongChinese(open.at, at)) {
            if (open.straight)
                m_out[open.at] = opening;
            m_out[at] = closing;
        }
        open = {};
    }

    void fullWidthClose(Open& open, QChar opening) {
        if (open.at >= 0 && open.straight)
            m_out[open.at] = opening;
        open = {};
    }

    void leadingOpener(const Open& open, QChar opening) {
        if (open.at == 0 && open.straight && isChinese(neighbour(m_text, 0, +1)))
            m_out[0] = opening;
    }

    const QString& m_text;
    QString m_out;
    Open m_double;
    Open m_single;
};

} // namespace

bool TypesetRules::isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x3000) || c == QChar(0x00A0) ||
           c == QChar(0x2002) || c == QChar(0x2003) || c == QChar(0xFEFF);
}

QString TypesetRules::punctuation(const QString& t, QList<Edit>* edits) {
    QString out;
    out.reserve(t.size());
    // Every mark looks at its neighbours as they will be, quotes made
    // full-width, so "好的." ends as “好的。” and not “好的。".
    const QString seen = QuotePairs(t).text();
    auto edit = [edits](qsizetype at, qsizetype length, const QString& text) {
        if (edits)
            edits->append({at, length, text});
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        const QChar before = neighbour(seen, i, -1);
        const QChar after = neighbour(seen, i, +1);
        const bool among = isChinese(before) || isChinese(after);
        // "..." and longer among Chinese: the Chinese ellipsis.
        if (c == QLatin1Char('.') && i + 2 < t.size() && t.at(i + 1) == QLatin1Char('.') &&
            t.at(i + 2) == QLatin1Char('.')) {
            qsizetype end = i;
            while (end < t.size() && t.at(end) == QLatin1Char('.'))
                ++end;
            const QChar next = neighbour(seen, end - 1, +1);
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
        if (seen.at(i) != c) {
            out += seen.at(i);
            edit(i, 1, QString(seen.at(i)));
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
