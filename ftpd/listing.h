#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>

namespace yz::ftpd {

// Directory listings in the forms clients parse: "ls -l" lines for LIST,
// names for NLST, facts for MLSD/MLST. Lines end in CR LF; names are UTF-8.
class Listing {
public:
    static QByteArray longLine(const QFileInfo& info, const QDateTime& now);
    static QByteArray facts(const QFileInfo& info);
    // YYYYMMDDHHMMSS in UTC, as MDTM and the modify fact give it.
    static QByteArray timeStamp(const QDateTime& time);
    // A name that would break a line-based listing (a line end in it).
    static bool unlistable(const QString& name);
};

} // namespace yz::ftpd
