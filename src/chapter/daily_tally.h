#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace yz::chapter {

// Today's count: the tally stored at the end of the previous run plus the
// word count of the chapter now in the editor. The tally file holds one
// decimal number and nothing else; it is read at every status refresh and
// written once, at shut-down.
//
// A document's count is added to the stored tally once: the shut-down that
// adds a document's count also records, in `countedPath`, how much of it the
// tally holds now. When the same document is in the editor again (reopened
// at the next start, a draft taken up again), only what it grew or shrank
// since counts; without the record a restart with nothing typed would show
// the chapter twice.
class DailyTally {
public:
    explicit DailyTally(QString filePath, QString countedPath = QString());

    // Reads the stored tally (creating an empty file when there is none) and
    // returns the stored tally plus `chapterCount` as today's count, less
    // what the tally holds of `document` (its file; empty for text of no
    // file) already.
    qint64 refresh(qint64 chapterCount, const QString& document = QString());
    // A file or folder was renamed or moved: the documents in it keep what
    // they have counted.
    void documentRenamed(const QString& oldPath, const QString& newPath);
    // The document of the last refresh found a home of its own (text of no
    // file kept in a new draft): what the tally counted of it is that file's.
    void documentAdopted(const QString& document);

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
    void loadCounted();
    bool writeCounted(QString* error) const;

    QString m_filePath;
    QString m_countedPath;
    qint64 m_today = 0;
    bool m_refreshed = false;
    bool m_countedLoaded = false;
    // What the stored tally holds of each document, by its file.
    QHash<QString, qint64> m_counted;
    // The document of the last refresh and its count.
    QString m_document;
    qint64 m_documentCount = 0;
};

} // namespace yz::chapter
