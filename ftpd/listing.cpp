#include "listing.h"

namespace yz::ftpd {

namespace {

const char* const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QByteArray modeText(const QFileInfo& info) {
    QByteArray mode(10, '-');
    if (info.isDir())
        mode[0] = 'd';
    const QFile::Permissions p = info.permissions();
    const QFileDevice::Permission bits[9] = {
        QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
        QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
        QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};
    const char letters[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (p & bits[i])
            mode[i + 1] = letters[i];
    return mode;
}

} // namespace

QByteArray Listing::longLine(const QFileInfo& info, const QDateTime& now) {
    // A time the disk could not give shows as the epoch, never as whatever
    // lies before the month names.
    QDateTime modified = info.lastModified().toLocalTime();
    if (!modified.isValid())
        modified = QDateTime::fromSecsSinceEpoch(0).toLocalTime();
    const QDate date = modified.date();
    QByteArray when = QByteArray(MonthNames[qBound(1, date.month(), 12) - 1]) + ' ' +
                      QByteArray::number(date.day()).rightJustified(2, ' ') + ' ';
    // Recent entries show the time, older ones the year, as ls does.
    const qint64 age = modified.secsTo(now);
    if (age >= 0 && age < 180LL * 24 * 3600)
        when += modified.toString(QStringLiteral("HH:mm")).toLatin1();
    else
        when += ' ' + QByteArray::number(date.year());
    const qint64 size = info.isDir() ? 4096 : info.size();
    return modeText(info) + " 1 ftp ftp " + QByteArray::number(size).rightJustified(12, ' ') + ' ' + when +
           ' ' + info.fileName().toUtf8() + "\r\n";
}

QByteArray Listing::facts(const QFileInfo& info) {
    QByteArray line = info.isDir() ? "type=dir;" : "type=file;size=" + QByteArray::number(info.size()) + ';';
    // A fact the disk could not give is left out rather than sent empty.
    if (const QDateTime modified = info.lastModified(); modified.isValid())
        line += "modify=" + timeStamp(modified) + ';';
    line += info.isDir() ? "perm=cdeflmp;" : "perm=adfrw;";
    return line + ' ' + info.fileName().toUtf8();
}

QByteArray Listing::timeStamp(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
}

bool Listing::unlistable(const QString& name) {
    return name.contains(u'\n') || name.contains(u'\r');
}

} // namespace yz::ftpd
