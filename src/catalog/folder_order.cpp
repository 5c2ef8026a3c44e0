/*
 * Reads, writes and applies the order file kept in a folder, and gives the natural sort for names.
 * read accepts only a plain file of at most 8 MiB whose first line is the header, decodes each
 * later line as UTF-8 and drops blank and repeated lines; write stores the header and one name per
 * line through AtomicFile. arrange puts the names the file lists first, in its order, and the rest
 * after them unchanged. naturalLess compares runs of digits or Chinese numerals by value and
 * breaks ties by code point.
 */
#include "folder_order.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace yz::catalog {

namespace {

// The first line names what the file is, so a file that only happens to
// have this name is never taken for an order.
const QByteArray kHeader = QByteArrayLiteral("砚舟目录顺序 1");
// Far more than a volume of chapters needs; anything bigger is no order file.
constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

// ASCII and full-width digits count alike.
bool isAsciiOrWideDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９');
}

int chineseDigit(char16_t c) {
    switch (c) {
    case u'〇':
    case u'零':
        return 0;
    case u'一':
        return 1;
    case u'二':
    case u'两':
        return 2;
    case u'三':
        return 3;
    case u'四':
        return 4;
    case u'五':
        return 5;
    case u'六':
        return 6;
    case u'七':
        return 7;
    case u'八':
        return 8;
    case u'九':
        return 9;
    default:
        return -1;
    }
}

// Returns 0 for anything that is not a unit.
qint64 chineseUnit(char16_t c) {
    switch (c) {
    case u'十':
        return 10;
    case u'百':
        return 100;
    case u'千':
        return 1000;
    case u'万':
        return 10000;
    case u'亿':
        return 100000000;
    default:
        return 0;
    }
}

bool isChineseNumeral(char16_t c) {
    return chineseDigit(c) >= 0 || chineseUnit(c) > 0;
}

// A number starts here: a digit, or a Chinese numeral that holds a digit
// or begins with 十 (十二 is twelve; 千山 and 万古 are words).
bool startsNumber(const QString& s, qsizetype i) {
    const char16_t c = s.at(i).unicode();
    if (isAsciiOrWideDigit(c))
        return true;
    // 十 is the only unit that may start a number, so words such as 千山 are compared as text.
    if (c == u'十' || chineseDigit(c) >= 0)
        return true;
    return false;
}

// The number at `i` as decimal digits without leading zeros ("" for zero),
// and where it ends.
QString numberAt(const QString& s, qsizetype i, qsizetype* end) {
    QString digits;
    const char16_t first = s.at(i).unicode();
    // Full-width digits become ASCII and leading zeros are dropped, so "007" and "7" both give "7"
    // and "000" gives "".
    if (isAsciiOrWideDigit(first)) {
        qsizetype k = i;
        for (; k < s.size() && isAsciiOrWideDigit(s.at(k).unicode()); ++k) {
            const char16_t c = s.at(k).unicode();
            const QChar digit(c >= u'０' ? char16_t(u'0' + (c - u'０')) : c);
            if (!digits.isEmpty() || digit != QLatin1Char('0'))
                digits.append(digit);
        }
        *end = k;
        return digits;
    }
    // Chinese numerals, up to 18 of them (more would not fit the sum).
    qsizetype k = i;
    bool hasUnit = false;
    while (k < s.size() && k - i < 18 && isChineseNumeral(s.at(k).unicode())) {
        hasUnit = hasUnit || chineseUnit(s.at(k).unicode()) > 0;
        ++k;
    }
    *end = k;
    quint64 value = 0;
    if (!hasUnit) {
        // 二〇二四: digit by digit.
        for (qsizetype j = i; j < k; ++j)
            value = value * 10 + quint64(chineseDigit(s.at(j).unicode()));
    } else {
        // section adds up the part below 万, number holds the last digit. Example 三万二千零五: 三 sets 3,
        // 万 adds 30000, 二 then 千 make section 2000, 零 then 五 leave 5, and the end gives 32005. A
        // bare 十 counts as 1 × 10, so 十二 is 12.
        quint64 section = 0;
        quint64 number = 0;
        for (qsizetype j = i; j < k; ++j) {
            const char16_t c = s.at(j).unicode();
            const int digit = chineseDigit(c);
            const qint64 unit = chineseUnit(c);
            if (digit >= 0) {
                number = quint64(digit);
            } else if (unit >= 10000) {
                value += (section + number) * quint64(unit);
                section = 0;
                number = 0;
            } else {
                section += (number ? number : 1) * quint64(unit);
                number = 0;
            }
        }
        value += section + number;
    }
    // Zero gives "", the same as a run of ASCII zeros.
    return value == 0 ? QString() : QString::number(value);
}

// UTF-16 units compare in code-point order once the surrogates are lifted
// above the rest of the BMP.
char32_t orderKey(char16_t unit) {
    // High and low surrogates (D800 to DFFF) move up to F800 to FFFF and E000 to FFFF moves down
    // by 0x800, so surrogate pairs sort after every other BMP unit, as their code points do.
    if (unit >= 0xD800)
        return unit >= 0xE000 ? unit - 0x800 : unit + 0x2000;
    return unit;
}

// -1, 0 or 1 by natural order alone.
int naturalCompare(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (startsNumber(a, i) && startsNumber(b, j)) {
            qsizetype endA = i;
            qsizetype endB = j;
            const QString x = numberAt(a, i, &endA);
            const QString y = numberAt(b, j, &endB);
            // Numbers compare by digit count and then digit by digit, so 第9章 comes before 第10章;
            // equal values such as 第07章 and 第七章 let the comparison go on after them.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        const char32_t x = orderKey(a.at(i).unicode());
        const char32_t y = orderKey(b.at(j).unicode());
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name runs out first, it is the smaller.
    const bool aLeft = i < a.size();
    const bool bLeft = j < b.size();
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

bool codePointLess(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t x = orderKey(a.at(i).unicode());
        const char32_t y = orderKey(b.at(i).unicode());
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// An empty name or one with a line break would not read back as one line, so write skips it.
bool fitsOnALine(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r'));
}

} // namespace

QString FolderOrder::fileName() {
    return QStringLiteral(".砚舟目录顺序");
}

bool FolderOrder::naturalLess(const QString& a, const QString& b) {
    const int c = naturalCompare(a, b);
    // When natural order finds two names equal, code point order decides, so std::sort gets a
    // strict order and 第7章 and 第07章 still differ.
    return c != 0 ? c < 0 : codePointLess(a, b);
}

void FolderOrder::sortNaturally(QStringList& names) {
    std::sort(names.begin(), names.end(), naturalLess);
}

bool FolderOrder::exists(const QString& folder) {
    return QFileInfo(DataDir::join(folder, fileName())).isFile();
}

QStringList FolderOrder::read(const QString& folder) {
    const QString path = DataDir::join(folder, fileName());
    const QFileInfo info(path);
    // A missing, linked or oversized file yields an empty list, which arrange treats as no order
    // at all.
    if (!info.isFile() || info.isSymLink() || info.size() > kMaxBytes)
        return {};
    QByteArray bytes;
    if (!AtomicFile::read(path, &bytes))
        return {};
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first() != kHeader)
        return {};
    // Stateless decoding takes each line on its own; one line of bad UTF-8 rejects the whole file.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QStringList names;
    QSet<QString> seen;
    for (qsizetype k = 1; k < lines.size(); ++k) {
        if (lines.at(k).isEmpty())
            continue;
        const QString name = utf8.decode(lines.at(k));
        if (utf8.hasError())
            return {};
        // A repeated name keeps its first place.
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

QStringList FolderOrder::arrange(const QStringList& names, const QStringList& kept) {
    if (kept.isEmpty())
        return names;
    QHash<QString, qsizetype> rank;
    rank.reserve(kept.size());
    for (qsizetype k = 0; k < kept.size(); ++k)
        rank.insert(kept.at(k), k);
    QStringList listed;
    QStringList others;
    for (const QString& name : names)
        (rank.contains(name) ? listed : others).append(name);
    // Example: names c, a, b, d with kept b, a give b, a, c, d; the unlisted keep their incoming
    // order.
    std::stable_sort(listed.begin(), listed.end(),
                     [&](const QString& a, const QString& b) { return rank.value(a) < rank.value(b); });
    return listed + others;
}

bool FolderOrder::write(const QString& folder, const QStringList& names, QString* error) {
    QByteArray bytes = kHeader;
    bytes.append('\n');
    for (const QString& name : names) {
        if (!fitsOnALine(name))
            continue;
        bytes.append(name.toUtf8());
        bytes.append('\n');
    }
    QString reason;
    if (AtomicFile::write(DataDir::join(folder, fileName()), bytes, &reason))
        return true;
    // The error names the folder in native separators and adds AtomicFile's reason; the caller may
    // pass null to ignore it.
    if (error)
        *error = QStringLiteral("无法保存“%1”的目录顺序：%2").arg(QDir::toNativeSeparators(folder), reason);
    return false;
}

} // namespace yz::catalog
