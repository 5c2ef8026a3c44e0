/*
 * Keeps, per date and per chapter name, the sum of hand-written and pasted characters in a map of
 * dates to hashes of names. `add` adds amounts into an entry and creates it on first use. `rename`
 * moves entries from an old name, or from names below it, onto the new one. The file is a magic
 * line, a goal line, then one line per date and chapter: dates ascending as the map keeps them,
 * names sorted, each line holding date, written, pasted and the escaped name. `fromBytes` rebuilds
 * through `add`, so repeated lines for one date and chapter are summed.
 */
#include "writing_history.h"

#include "platform/atomic_file.h"
#include "record_file.h"

#include <QFileInfo>

namespace yz::progress {

namespace {
const QByteArray kMagic = QByteArrayLiteral("砚舟写作记录 1");
const QByteArray kGoal = QByteArrayLiteral("目标");

// Names may hold any character but '/'; tabs, line ends and backslashes are
// escaped so one record stays one line.
QString escapeKey(const QString& key) {
    QString out;
    out.reserve(key.size());
    for (QChar c : key) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

QString unescapeKey(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone backslash at the end is kept as it is, and an unknown escape such as backslash-x
        // yields just the x.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(++i);
        out += n == QLatin1Char('t')   ? QChar(u'\t')
               : n == QLatin1Char('n') ? QChar(u'\n')
               : n == QLatin1Char('r') ? QChar(u'\r')
                                       : n;
    }
    return out;
}
} // namespace

void WritingHistory::add(const QDate& date, const QString& chapter, const Amount& amount) {
    // Amounts that are both zero are not stored. An entry whose additions cancel out still stays,
    // holding zeros.
    if (!date.isValid() || (amount.written == 0 && amount.pasted == 0))
        return;
    Amount& a = m_days[date][chapter];
    a.written += amount.written;
    a.pasted += amount.pasted;
}

WritingHistory::Amount WritingHistory::day(const QDate& date) const {
    Amount sum;
    const auto it = m_days.constFind(date);
    if (it == m_days.cend())
        return sum;
    for (const Amount& a : it.value()) {
        sum.written += a.written;
        sum.pasted += a.pasted;
    }
    return sum;
}

void WritingHistory::rename(const QString& oldKey, const QString& newKey) {
    if (oldKey.isEmpty() || oldKey == newKey)
        return;
    // The '/' makes "书/卷" match "书/卷/章" but not "书/卷二".
    const QString prefix = oldKey + QLatin1Char('/');
    for (Day& day : m_days) {
        // Matches are gathered apart and merged in after the scan, so the hash is never inserted
        // into while it is being iterated. A moved entry meeting an existing one under the new
        // name is summed with it.
        Day moved;
        for (auto it = day.begin(); it != day.end();) {
            if (it.key() == oldKey || it.key().startsWith(prefix)) {
                // Keeps everything after the old name: renaming "书/卷" to "书/新卷" turns "书/卷/章" into
                // "书/新卷/章".
                const QString key = newKey + it.key().mid(oldKey.size());
                Amount& a = moved[key];
                a.written += it->written;
                a.pasted += it->pasted;
                it = day.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
            Amount& a = day[it.key()];
            a.written += it->written;
            a.pasted += it->pasted;
        }
    }
}

QByteArray WritingHistory::toBytes() const {
    QByteArray out = kMagic + '\n';
    // The goal line is always written, even when the goal is 0.
    out += kGoal + '\t' + QByteArray::number(m_goal) + '\n';
    for (auto d = m_days.cbegin(); d != m_days.cend(); ++d) {
        const QByteArray date = d.key().toString(Qt::ISODate).toLatin1();
        // Sorted, so the file reads the same after every save.
        QStringList keys = d->keys();
        keys.sort();
        for (const QString& key : keys) {
            const Amount& a = d->value(key);
            out += date + '\t' + QByteArray::number(a.written) + '\t' + QByteArray::number(a.pasted) + '\t' +
                   escapeKey(key).toUtf8() + '\n';
        }
    }
    return out;
}

bool WritingHistory::fromBytes(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != kMagic)
        return false;
    m_days.clear();
    m_goal = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only one trailing '\r' is removed; the name below is taken from this line, so it must
        // not keep the '\r'.
        const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 2 && f.at(0) == kGoal) {
            // A goal that is negative or not a number reads as 0.
            m_goal = qMax<qint64>(0, f.at(1).toLongLong());
            continue;
        }
        // Lines with fewer than four fields are skipped, which includes the empty piece after the
        // final '\n'.
        if (f.size() < 4)
            continue;
        const QDate date = QDate::fromString(QString::fromLatin1(f.at(0)), Qt::ISODate);
        bool okWritten = false;
        bool okPasted = false;
        const qint64 written = f.at(1).toLongLong(&okWritten);
        const qint64 pasted = f.at(2).toLongLong(&okPasted);
        if (!date.isValid() || !okWritten || !okPasted)
            continue;
        // The name is the rest of the line, tabs in it escaped.
        const QByteArray key = line.mid(f.at(0).size() + f.at(1).size() + f.at(2).size() + 3);
        add(date, unescapeKey(QString::fromUtf8(key)), {written, pasted});
    }
    return true;
}

bool WritingHistory::load(const QString& path, QString* error) {
    // Only the days are cleared here; the goal is reset inside `fromBytes` once the magic line
    // matches.
    m_days.clear();
    return loadRecordFile(
        path, [this](const QByteArray& bytes) { return fromBytes(bytes); },
        QStringLiteral("“%1”不是砚舟的写作记录").arg(path), error);
}

bool WritingHistory::save(const QString& path, QString* error) const {
    return AtomicFile::write(path, toBytes(), error);
}

QString WritingHistory::bookOf(const QString& chapterKey) {
    // The text before the first '/'. A key without '/' is returned whole, and the empty key gives
    // "".
    return chapterKey.section(QLatin1Char('/'), 0, 0);
}

} // namespace yz::progress
