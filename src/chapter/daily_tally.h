#pragma once

#include <QByteArray>
#include <QString>

namespace yz::chapter {

// Today's count: the tally stored at the end of the previous run plus the
// word count of the chapter now in the editor. The tally file holds one
// decimal number and nothing else; it is read at every status refresh and
// written once, at shut-down.
class DailyTally {
public:
    explicit DailyTally(QString filePath);

    // Reads the stored tally (creating an empty file when there is none) and
    // returns the stored tally plus `chapterCount` as today's count.
    qint64 refresh(qint64 chapterCount);

    qint64 today() const { return m_today; }
    bool hasRefreshed() const { return m_refreshed; }

    // Writes today's count into the tally file. When no refresh ran in this
    // run, today's count was never computed and the stored tally is kept: the
    // file is left alone and the call succeeds.
    bool writeAtShutdown(QString* error = nullptr) const;

    // The stored tally in a file's bytes: GBK text whose leading whole number
    // counts (full-width digits too); anything else reads as 0.
    static qint64 readStored(const QByteArray& content);

private:
    QString m_filePath;
    qint64 m_today = 0;
    bool m_refreshed = false;
};

} // namespace yz::chapter
