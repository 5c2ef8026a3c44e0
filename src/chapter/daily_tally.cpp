#include "daily_tally.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "platform/gbk_text.h"
#include "platform/number_text.h"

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

} // namespace

DailyTally::DailyTally(QString filePath) : m_filePath(std::move(filePath)) {}

qint64 DailyTally::readStored(const QByteArray& content) {
    return NumberText::readWhole(GbkText::decode(content));
}

qint64 DailyTally::refresh(qint64 chapterCount) {
    m_refreshed = true;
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
    return AtomicFile::write(m_filePath, NumberText::writeWhole(m_today).toLatin1(), error);
}

} // namespace yz::chapter
