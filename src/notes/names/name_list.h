#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QByteArray;

namespace yz::notes {

// One list of the name data: UTF-8, one entry a line, `#` starts a comment.
// A line that is not a name of the list's shape is skipped and remembered,
// so one bad line costs that line and not the list.
class NameList {
public:
    enum class Shape {
        Chinese,        // one or two Han characters: a surname, a name character or a whole given name
        Transliterated, // a Western name written in Han characters, one to eight of them
    };

    static NameList parse(const QByteArray& bytes, Shape shape, const QString& source = {});
    // An unreadable file gives an empty list whose error() says so.
    static NameList read(const QString& path, Shape shape);

    const QStringList& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Line numbers (from 1) of the lines that were skipped.
    const QList<int>& skippedLines() const { return m_skipped; }
    QString source() const { return m_source; }
    QString error() const { return m_error; }

    static bool fits(const QString& entry, Shape shape);

private:
    QStringList m_entries;
    QList<int> m_skipped;
    QString m_source;
    QString m_error;
};

} // namespace yz::notes
