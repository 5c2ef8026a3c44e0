/*
 * Encodes doubles, 64-bit integers and date-times as JSON that EwdJsonReader reads back unchanged.
 * Finite doubles stay numbers, while non-finite doubles and 64-bit integers become strings. A
 * date-time becomes an object naming its clock.
 */
#include "editor/ewd/ewd_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>

namespace yz::editor {

QJsonValue EwdJsonWriter::real(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return value;
}

QJsonValue EwdJsonWriter::int64(qint64 value) {
    return QString::number(value);
}

QJsonValue EwdJsonWriter::uint64(quint64 value) {
    return QString::number(value);
}

QJsonValue EwdJsonWriter::dateTime(const QDateTime& value) {
    if (!value.isValid())
        return QJsonValue::Null;
    QJsonObject o;
    // Goes through int64(), so the millisecond count is stored as a decimal string like every
    // 64-bit value.
    o.insert(QStringLiteral("ms"), int64(value.toMSecsSinceEpoch()));
    switch (value.timeSpec()) {
    case Qt::LocalTime:
        o.insert(QStringLiteral("clock"), QStringLiteral("local"));
        break;
    case Qt::UTC:
        o.insert(QStringLiteral("clock"), QStringLiteral("utc"));
        break;
    case Qt::OffsetFromUTC:
        o.insert(QStringLiteral("clock"), QStringLiteral("offset"));
        // offsetFromUtc() is in seconds east of UTC, so UTC+02:00 is written as 7200. The reader
        // accepts -86400 to 86400.
        o.insert(QStringLiteral("offset"), value.offsetFromUtc());
        break;
    case Qt::TimeZone:
        o.insert(QStringLiteral("clock"), QStringLiteral("zone"));
        o.insert(QStringLiteral("zone"), QString::fromUtf8(value.timeZone().id()));
        // Lets a reader without that zone still show the same wall time.
        o.insert(QStringLiteral("offset"), value.offsetFromUtc());
        break;
    }
    return o;
}

} // namespace yz::editor
