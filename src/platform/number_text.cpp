#include "number_text.h"

#include <QByteArray>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
    const QByteArray number = ascii.mid(i, j - i);
    errno = 0;
    return std::strtod(number.constData(), nullptr);
}

QString NumberText::writeWhole(qint64 value) {
    return QString::number(value);
}

QString NumberText::writeReal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    return QString::fromLatin1(buffer);
}

} // namespace yz
