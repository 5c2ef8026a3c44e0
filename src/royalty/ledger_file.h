#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace yz::royalty {

class LedgerTable;

// The ledger text file that the import reads and the tab-separated table that
// the export writes. Both are GBK text on disk, read and written as GB18030 so
// no character of a title or pen name is lost.
class LedgerFile {
public:
    // The fields of every line: the bytes up to the first zero byte, split at
    // CR LF pairs only (a trailing pair starts no further line), each line
    // split at "--" pairs that start on a character boundary. Fields are kept
    // as they stand, without trimming; an empty line has no fields.
    static QList<QStringList> parse(const QByteArray& bytes);

    // Appends one row per line of the file and writes field k into column k
    // (k from 1; fields past the last column are dropped). After a line with
    // at least one field every row of the ledger carries its position; a row
    // for an empty line after the last such line stays unnumbered.
    static void importInto(LedgerTable& ledger, const QByteArray& bytes);

    // The title line, then one line per row; every title and cell is followed
    // by a TAB and every line ends with CR LF.
    static QByteArray exportBytes(const LedgerTable& ledger);

    // The export always appends ".xls", even to a name that already has it.
    static QString exportPath(const QString& chosenPath);

private:
    static QList<QByteArray> splitLines(const QByteArray& text);
    static QStringList splitFields(const QByteArray& line);
    static int characterLength(const QByteArray& bytes, int at);
};

} // namespace yz::royalty
