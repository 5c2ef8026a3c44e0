/*
 * Checks JSON values read from a .ewd file against the type each field must have, and turns the
 * writer's string encodings back into doubles, 64-bit integers and date-times. Every accessor
 * calls fail() on a mismatch and then returns a default, so the failure stays recorded while
 * reading goes on. dateTime() is built from object(), int64(), string() and integer(), so a bad
 * field inside it marks the same reader.
 */
#include "editor/ewd/ewd_json_reader.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace yz::editor {

namespace {
// Only names shaped like IANA zone ids reach QTimeZone, which looks them up
// as files under the system's zoneinfo folder.
bool plausibleZoneId(const QString& id) {
    // Caps the id at 64 characters and refuses an empty id, a leading or trailing slash, and an
    // empty path part such as "Europe//Paris".
    if (id.isEmpty() || id.size() > 64 || id.startsWith(QLatin1Char('/')) || id.endsWith(QLatin1Char('/')) ||
        id.contains(QLatin1String("//")))
        return false;
    // Dots are not in the allowed set, so no id can contain "..". Spaces and backslashes are
    // refused as well.
    for (const QChar c : id) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                             (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                             (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                             QStringView(u"_+-:/").contains(c);
        if (!allowed)
            return false;
    }
    return true;
}
} // namespace

QJsonObject EwdJsonReader::object(const QJsonValue& value) {
    if (!value.isObject())
        fail();
    return value.toObject();
}

QJsonArray EwdJsonReader::array(const QJsonValue& value) {
    if (!value.isArray())
        fail();
    return value.toArray();
}

QString EwdJsonReader::string(const QJsonValue& value) {
    if (!value.isString())
        fail();
    return value.toString();
}

bool EwdJsonReader::boolean(const QJsonValue& value) {
    if (!value.isBool())
        fail();
    return value.toBool();
}

qint64 EwdJsonReader::integer(const QJsonValue& value, qint64 min, qint64 max) {
    const double d = value.toDouble();
    // trunc(d) != d rejects fractions such as 2.5. The range test uses the same double, so 11 is
    // refused for [1, 10].
    if (!value.isDouble() || std::trunc(d) != d || d < double(min) || d > double(max)) {
        fail();
        // The default is 0 when the range holds it, else the nearer bound: a failure for [1, 10]
        // returns 1.
        return qBound<qint64>(min, 0, max);
    }
    return qint64(d);
}

double EwdJsonReader::real(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    // Non-finite values arrive as the strings EwdJsonWriter::real() writes. A value that is
    // neither a number nor a string gives empty text and fails.
    const QString text = value.toString();
    if (text == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    fail();
    return 0;
}

qint64 EwdJsonReader::int64(const QJsonValue& value) {
    bool ok = false;
    // The value must be a decimal string. toLongLong() refuses non-digits and anything past the
    // 64-bit range, and a non-string gives empty text, which also fails.
    const qint64 n = value.toString().toLongLong(&ok);
    if (!ok)
        fail();
    return ok ? n : 0;
}

quint64 EwdJsonReader::uint64(const QJsonValue& value) {
    bool ok = false;
    const quint64 n = value.toString().toULongLong(&ok);
    if (!ok)
        fail();
    return ok ? n : 0;
}

QDateTime EwdJsonReader::dateTime(const QJsonValue& value) {
    // null is how the writer stores an invalid date-time, so it reads back as one without failing.
    if (value.isNull())
        return QDateTime();
    const QJsonObject o = object(value);
    const qint64 ms = int64(o.value(QLatin1String("ms")));
    const QString clock = string(o.value(QLatin1String("clock")));
    // Both fields are checked before the clock is compared, so a missing ms can never be paired
    // with a valid clock.
    if (!ok())
        return QDateTime();
    // Only the offset and zone clocks call this, so a local or utc entry needs no offset field.
    const auto offset = [&] {
        // QDateTime accepts offsets within a day either way.
        return int(integer(o.value(QLatin1String("offset")), -86400, 86400));
    };
    if (clock == QLatin1String("local"))
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    if (clock == QLatin1String("utc"))
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    if (clock == QLatin1String("offset"))
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset());
    if (clock == QLatin1String("zone")) {
        const QString id = string(o.value(QLatin1String("zone")));
        const int fallback = offset();
        if (!ok())
            return QDateTime();
        // A zone the system lacks falls back to the stored offset, so the wall time shown at that
        // instant stays the same.
        if (plausibleZoneId(id) && QTimeZone::isTimeZoneIdAvailable(id.toUtf8()))
            return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(id.toUtf8()));
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, fallback);
    }
    // Any other clock name marks the reader failed.
    fail();
    return QDateTime();
}

} // namespace yz::editor
