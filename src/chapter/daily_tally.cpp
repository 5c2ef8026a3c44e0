#include "daily_tally.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "platform/gbk_text.h"
#include "platform/number_text.h"

#include <QDir>
#include <QFileInfo>
#include <QtNumeric>
#include <limits>

namespace yz::chapter {

namespace {

// A tally near the limits of qint64 (someone typed a huge number into the
// file) stays at the limit instead of wrapping round to a negative count.
qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (!qAddOverflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// Documents whose counts the record remembers; far more than an author
// switches between.
constexpr int countedKept = 2000;

} // namespace

DailyTally::DailyTally(QString filePath, QString countedPath)
    : m_filePath(std::move(filePath)), m_countedPath(std::move(countedPath)) {}

void DailyTally::loadCounted() {
    if (m_countedLoaded)
        return;
    m_countedLoaded = true;
    QByteArray bytes;
    if (m_countedPath.isEmpty() || !AtomicFile::read(m_countedPath, &bytes))
        return;
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        bool ok = false;
        const qint64 count = line.left(tab).toLongLong(&ok);
        if (tab > 0 && ok)
            m_counted.insert(QString::fromUtf8(line.mid(tab + 1)), count);
    }
}

bool DailyTally::writeCounted(QString* error) const {
    if (m_countedPath.isEmpty())
        return true;
    QByteArray bytes;
    // The document of the last refresh first: it is the one a cut must keep.
    int kept = 0;
    if (!m_document.isEmpty()) {
        bytes += QByteArray::number(m_documentCount) + '\t' + m_document.toUtf8() + '\n';
        ++kept;
    }
    for (auto it = m_counted.cbegin(); it != m_counted.cend() && kept < countedKept; ++it) {
        if (it.key() == m_document)
            continue;
        bytes += QByteArray::number(it.value()) + '\t' + it.key().toUtf8() + '\n';
        ++kept;
    }
    QDir().mkpath(QFileInfo(m_countedPath).path());
    return AtomicFile::write(m_countedPath, bytes, error);
}

void DailyTally::documentAdopted(const QString& document) {
    if (m_document.isEmpty())
        m_document = document;
}

void DailyTally::documentRenamed(const QString& oldPath, const QString& newPath) {
    loadCounted();
    const QString oldFolder = oldPath + QLatin1Char('/');
    QHash<QString, qint64> renamed;
    for (auto it = m_counted.cbegin(); it != m_counted.cend(); ++it) {
        if (it.key() == oldPath)
            renamed.insert(newPath, it.value());
        else if (it.key().startsWith(oldFolder))
            renamed.insert(newPath + it.key().mid(oldPath.size()), it.value());
        else
            renamed.insert(it.key(), it.value());
    }
    m_counted = std::move(renamed);
    if (m_document == oldPath)
        m_document = newPath;
    else if (m_document.startsWith(oldFolder))
        m_document = newPath + m_document.mid(oldPath.size());
}

qint64 DailyTally::readStored(const QByteArray& content) {
    return NumberText::readWhole(GbkText::decode(content));
}

qint64 DailyTally::refresh(qint64 chapterCount, const QString& document) {
    loadCounted();
    m_refreshed = true;
    m_document = document;
    m_documentCount = chapterCount;
    // Only what the document gained or lost since the tally took it in.
    if (!document.isEmpty())
        chapterCount -= m_counted.value(document, 0);
    if (DataDir::exists(m_filePath)) {
        QByteArray content;
        // A file that exists but cannot be read counts as no stored tally.
        const qint64 stored = AtomicFile::read(m_filePath, &content) ? readStored(content) : 0;
        m_today = saturatingAdd(stored, chapterCount);
    } else {
        // A failed creation is tried again at the next refresh; nothing to report.
        AtomicFile::createEmptyIfMissing(m_filePath);
        m_today = chapterCount;
    }
    return m_today;
}

bool DailyTally::writeAtShutdown(QString* error) const {
    if (!m_refreshed)
        return true;
    if (!AtomicFile::write(m_filePath, NumberText::writeWhole(m_today).toLatin1(), error))
        return false;
    // The tally holds the document's whole count now. Were this record not
    // written, the next start would count the document again: a figure too
    // high, nothing lost, so the tally above still stands.
    QString countedError;
    if (!writeCounted(&countedError) && error)
        *error = countedError;
    return true;
}

} // namespace yz::chapter
