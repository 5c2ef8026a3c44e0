#include "ledger_file.h"

#include "ledger_columns.h"
#include "ledger_table.h"
#include "platform/gbk_text.h"

namespace yz::royalty {

namespace {

bool isLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}
bool isDigitByte(unsigned char b) {
    return b >= 0x30 && b <= 0x39;
}

} // namespace

QList<QStringList> LedgerFile::parse(const QByteArray& bytes) {
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
    QList<QStringList> lines;
    for (const QByteArray& line : splitLines(text))
        lines.append(splitFields(line));
    return lines;
}

QList<QByteArray> LedgerFile::splitLines(const QByteArray& text) {
    // CR and LF never occur inside a GBK or GB18030 character, so the pairs
    // can be found byte by byte.
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf("\r\n", start);
        if (end < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, end - start));
        start = end + 2;
    }
    return lines;
}

int LedgerFile::characterLength(const QByteArray& bytes, int at) {
    const int left = int(bytes.size()) - at;
    const auto b0 = static_cast<unsigned char>(bytes.at(at));
    if (!isLeadByte(b0) || left < 2)
        return 1;
    const auto b1 = static_cast<unsigned char>(bytes.at(at + 1));
    if (isDigitByte(b1) && left >= 4 && isLeadByte(static_cast<unsigned char>(bytes.at(at + 2))) &&
        isDigitByte(static_cast<unsigned char>(bytes.at(at + 3))))
        return 4;
    // A lead byte always takes the next byte with it, even an invalid one such
    // as '-': the system's ANSI text functions do the same, so "\x81--" is a
    // character followed by a single hyphen, not a separator.
    return 2;
}

QStringList LedgerFile::splitFields(const QByteArray& line) {
    QStringList fields;
    if (line.isEmpty())
        return fields;
    int fieldStart = 0;
    int at = 0;
    const int size = int(line.size());
    while (at < size) {
        if (line.at(at) == '-' && at + 1 < size && line.at(at + 1) == '-') {
            fields.append(GbkText::decode(line.mid(fieldStart, at - fieldStart)));
            at += 2;
            fieldStart = at;
            continue;
        }
        at += characterLength(line, at);
    }
    // A separator at the very end adds no empty field after it.
    if (fieldStart < size)
        fields.append(GbkText::decode(line.mid(fieldStart)));
    return fields;
}

void LedgerFile::importInto(LedgerTable& ledger, const QByteArray& bytes) {
    // Renumbering the whole ledger before every field, as the import is
    // defined, leaves the same texts as renumbering once, after the rows are
    // in, the rows up to the last line that had a field; that keeps a file of
    // ten thousand lines linear.
    int numberedRows = -1;
    for (const QStringList& fields : parse(bytes)) {
        const int row = ledger.appendRow();
        const int last = qMin(int(fields.size()), LedgerColumns::Count - 1);
        for (int k = 1; k <= last; ++k)
            ledger.setCell(row, k, fields.at(k - 1));
        if (last > 0)
            numberedRows = row + 1;
    }
    if (numberedRows > 0)
        ledger.renumber(numberedRows);
}

QByteArray LedgerFile::exportBytes(const LedgerTable& ledger) {
    const QChar tab = QLatin1Char('\t');
    const QString lineEnd = QStringLiteral("\r\n");
    const int columns = ledger.columnCount();
    QString text;
    for (int c = 0; c < columns; ++c)
        text += ledger.columnTitle(c) + tab;
    text += lineEnd;
    const int rows = ledger.rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            text += ledger.cell(r, c) + tab;
        text += lineEnd;
    }
    return GbkText::encode(text);
}

QString LedgerFile::exportPath(const QString& chosenPath) {
    return chosenPath + QStringLiteral(".xls");
}

} // namespace yz::royalty
