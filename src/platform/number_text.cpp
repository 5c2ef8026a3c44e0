#include "number_text.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <limits>

namespace yz {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The ASCII prefix that could still belong to a number; anything after the
// first character outside ASCII cannot.
QByteArray asciiPrefix(const QString& folded) {
    QByteArray out;
    out.reserve(folded.size());
    for (QChar c : folded) {
        if (c.unicode() >= 0x80)
            break;
        out.append(char(c.unicode()));
    }
    return out;
}

} // namespace

QString NumberText::foldFullWidth(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return out;
}

qint64 NumberText::readWhole(const QString& text) {
    const QString folded = foldFullWidth(text);
    int i = 0;
    while (i < folded.size() && isBlank(folded.at(i)))
        ++i;
    bool negative = false;
    if (i < folded.size() && (folded.at(i) == QLatin1Char('+') || folded.at(i) == QLatin1Char('-'))) {
        negative = folded.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    bool saturated = false;
    for (; i < folded.size(); ++i) {
        const char16_t u = folded.at(i).unicode();
        if (u < u'0' || u > u'9')
            break;
        const int digit = u - u'0';
        if (!saturated) {
            if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
                saturated = true;
            else
                value = value * 10 + digit;
        }
    }
    if (saturated)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -value : value;
}

double NumberText::readReal(const QString& text) {
    QByteArray ascii = asciiPrefix(foldFullWidth(text));
    // strtod would also take hex, "inf" and "nan"; only decimal forms count here.
    int i = 0;
    while (i < ascii.size() && (ascii[i] == ' ' || ascii[i] == '\t'))
        ++i;
    int j = i;
    if (j < ascii.size() && (ascii[j] == '+' || ascii[j] == '-'))
        ++j;
    int digits = 0;
    while (j < ascii.size() && ascii[j] >= '0' && ascii[j] <= '9')
        ++j, ++digits;
    if (j < ascii.size() && ascii[j] == '.') {
        ++j;
        while (j < ascii.size() && ascii[j] >= '0' && ascii[j] <= '9')
            ++j, ++digits;
    }
    if (digits == 0)
        return 0.0;
    if (j < ascii.size() && (ascii[j] == 'e' || ascii[j] == 'E')) {
        int k = j + 1;
        if (k < ascii.size() && (ascii[k] == '+' || ascii[k] == '-'))
            ++k;
        if (k < ascii.size() && ascii[k] >= '0' && ascii[k] <= '9') {
            while (k < ascii.size() && ascii[k] >= '0' && ascii[k] <= '9')
                ++k;
            j = k;
        }
    }
    // strtod follows the session's locale, which Qt applies at start-up: a
    // comma-decimal locale would read "2.5e2" as 2. from_chars always reads
    // the C form.
    const char* first = ascii.constData() + i;
    const char* last = ascii.constData() + j;
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-')
        ++first;
    double value = 0.0;
    if (std::from_chars(first, last, value, std::chars_format::general).ec ==
        std::errc::result_out_of_range) {
        // Beyond a double's range: an infinity when the number is large, 0
        // when it is tiny, as strtod gives. Its size is the place of its
        // first nonzero digit plus the exponent.
        const QByteArray text(first, last - first);
        const qsizetype e = std::max(text.indexOf('e'), text.indexOf('E'));
        const QByteArray mantissa = e < 0 ? text : text.left(e);
        const qsizetype point = mantissa.indexOf('.') < 0 ? mantissa.size() : mantissa.indexOf('.');
        qsizetype firstDigit = 0;
        while (firstDigit < mantissa.size() && (mantissa[firstDigit] == '0' || mantissa[firstDigit] == '.'))
            ++firstDigit;
        const qint64 place = firstDigit < point ? point - firstDigit : point - firstDigit + 1;
        const qint64 exponent =
            e < 0 ? 0 : std::clamp<qint64>(text.mid(e + 1).toLongLong(), -1000000, 1000000);
        value = place + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

QString NumberText::writeWhole(qint64 value) {
    return QString::number(value);
}

QString NumberText::writeReal(double value) {
    // "%.13g" without the locale's decimal comma (snprintf would follow it).
    char buffer[64];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

} // namespace yz
