/*
 * Stores QVariant values as JSON objects with a "type" and a "value" and reads them back. It uses
 * EwdJsonWriter for numbers and date-times that plain JSON would alter, and EwdJsonReader to check
 * what is read. Byte arrays are not inlined: encode() passes them to store and keeps only the
 * entry name it returns, and decode() fetches them through load. Lists and maps recurse through
 * the same two functions. A type without its own case is written as its string form and so reads
 * back as a string.
 */
#include "editor/ewd/ewd_variant_json.h"

#include "editor/ewd/ewd_json_reader.h"
#include "editor/ewd/ewd_json_writer.h"

#include <QColor>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTime>

namespace yz::editor {

namespace {

// Fixed so colorText() and colorFrom() agree on the byte layout whatever Qt version runs.
constexpr QDataStream::Version colorStreamVersion = QDataStream::Qt_6_0;

QJsonArray reals(std::initializer_list<double> values) {
    QJsonArray a;
    // Each coordinate goes through real(), so a NaN or infinite value survives as a string.
    for (const double v : values)
        a.append(EwdJsonWriter::real(v));
    return a;
}

QJsonArray ints(std::initializer_list<int> values) {
    QJsonArray a;
    for (const int v : values)
        a.append(v);
    return a;
}

// QColor keeps its colour model and 16-bit components; its stream form is
// the only public way to get all of them back unchanged.
QString colorText(const QColor& color) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(colorStreamVersion);
    out << color;
    // Hex keeps the stream bytes as plain JSON text.
    return QString::fromLatin1(bytes.toHex());
}

QColor colorFrom(const QString& text, EwdJsonReader& reader) {
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    // qint8 colour model followed by five quint16; only models QColor knows.
    if (bytes.size() != 11 || quint8(bytes[0]) > quint8(QColor::ExtendedRgb)) {
        reader.fail();
        return QColor();
    }
    QDataStream in(bytes);
    in.setVersion(colorStreamVersion);
    QColor color;
    in >> color;
    return color;
}

QJsonObject typed(const char* type, const QJsonValue& value) {
    QJsonObject o;
    o.insert(QStringLiteral("type"), QLatin1String(type));
    o.insert(QStringLiteral("value"), value);
    return o;
}

QList<double> realsFrom(const QJsonValue& json, qsizetype count, EwdJsonReader& reader) {
    const QJsonArray a = reader.array(json);
    // On a wrong length, the list still holds count zeros, so callers can index n[0] to n[count -
    // 1] unchecked. A non-array fails in array() and reaches the same path with an empty array.
    QList<double> out(count, 0.0);
    if (a.size() != count) {
        reader.fail();
        return out;
    }
    for (qsizetype i = 0; i < count; ++i)
        out[i] = reader.real(a.at(i));
    return out;
}

QList<int> intsFrom(const QJsonValue& json, qsizetype count, EwdJsonReader& reader) {
    const QJsonArray a = reader.array(json);
    // Same shape as realsFrom(); each item must be a whole number in int range.
    QList<int> out(count, 0);
    if (a.size() != count) {
        reader.fail();
        return out;
    }
    for (qsizetype i = 0; i < count; ++i)
        out[i] = reader.integer(a.at(i));
    return out;
}

} // namespace

QJsonValue EwdVariantJson::encode(const QVariant& value, const StoreBytes& store) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return typed("null", QJsonValue::Null);
    case QMetaType::Bool:
        return typed("bool", value.toBool());
    case QMetaType::Int:
        return typed("int", value.toInt());
    case QMetaType::UInt:
        // Widened to qint64 so values above INT_MAX are written as exact JSON numbers; decode()
        // accepts 0 to UINT_MAX.
        return typed("uint", qint64(value.toUInt()));
    case QMetaType::LongLong:
        return typed("int64", EwdJsonWriter::int64(value.toLongLong()));
    case QMetaType::ULongLong:
        return typed("uint64", EwdJsonWriter::uint64(value.toULongLong()));
    case QMetaType::Double:
        return typed("double", EwdJsonWriter::real(value.toDouble()));
    case QMetaType::Float:
        return typed("float", EwdJsonWriter::real(double(value.toFloat())));
    case QMetaType::QString:
        return typed("string", value.toString());
    case QMetaType::QByteArray: {
        QJsonObject o;
        o.insert(QStringLiteral("type"), QStringLiteral("bytes"));
        // Passes the bytes to store and records the entry name it returns, which decode() later
        // hands to load.
        o.insert(QStringLiteral("entry"), store(value.toByteArray()));
        return o;
    }
    case QMetaType::QStringList:
        return typed("stringList", QJsonArray::fromStringList(value.toStringList()));
    case QMetaType::QVariantList: {
        QJsonArray a;
        for (const QVariant& item : value.toList())
            a.append(encode(item, store));
        return typed("list", a);
    }
    case QMetaType::QVariantMap: {
        QJsonObject o;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            o.insert(it.key(), encode(it.value(), store));
        return typed("map", o);
    }
    case QMetaType::QDateTime:
        return typed("dateTime", EwdJsonWriter::dateTime(value.toDateTime()));
    case QMetaType::QDate:
        // The Julian day goes through int64() as a decimal string, like every 64-bit value.
        return typed("date", EwdJsonWriter::int64(value.toDate().toJulianDay()));
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return typed("time",
                     t.isValid() ? QJsonValue(t.msecsSinceStartOfDay()) : QJsonValue(QJsonValue::Null));
    }
    case QMetaType::QColor:
        return typed("color", colorText(value.value<QColor>()));
    case QMetaType::QPointF: {
        const QPointF p = value.toPointF();
        return typed("pointF", reals({p.x(), p.y()}));
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return typed("point", ints({p.x(), p.y()}));
    }
    case QMetaType::QSizeF: {
        const QSizeF s = value.toSizeF();
        return typed("sizeF", reals({s.width(), s.height()}));
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return typed("size", ints({s.width(), s.height()}));
    }
    case QMetaType::QRectF: {
        const QRectF r = value.toRectF();
        return typed("rectF", reals({r.x(), r.y(), r.width(), r.height()}));
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return typed("rect", ints({r.x(), r.y(), r.width(), r.height()}));
    }
    default:
        // Types with no case keep only toString(), and decode() returns them as a QString.
        return typed("string", value.toString());
    }
}

QVariant EwdVariantJson::decode(const QJsonValue& json, const LoadBytes& load, EwdJsonReader& reader) {
    const QJsonObject o = reader.object(json);
    const QString type = reader.string(o.value(QLatin1String("type")));
    const QJsonValue v = o.value(QLatin1String("value"));
    // A non-object or a missing type fails here, before any value is interpreted.
    if (!reader.ok())
        return QVariant();
    if (type == QLatin1String("null"))
        return QVariant();
    if (type == QLatin1String("bool"))
        return reader.boolean(v);
    if (type == QLatin1String("int"))
        return reader.integer(v);
    if (type == QLatin1String("uint"))
        return uint(reader.integer(v, 0, UINT_MAX));
    if (type == QLatin1String("int64"))
        return reader.int64(v);
    if (type == QLatin1String("uint64"))
        return reader.uint64(v);
    if (type == QLatin1String("double"))
        return reader.real(v);
    if (type == QLatin1String("float"))
        return float(reader.real(v));
    if (type == QLatin1String("string"))
        return reader.string(v);
    if (type == QLatin1String("bytes")) {
        const QString entry = reader.string(o.value(QLatin1String("entry")));
        // load is asked only once the entry name has read correctly. An entry it cannot supply
        // fails the reader and yields empty bytes.
        const std::optional<QByteArray> bytes = reader.ok() ? load(entry) : std::nullopt;
        if (!bytes)
            reader.fail();
        return bytes.value_or(QByteArray());
    }
    if (type == QLatin1String("stringList")) {
        QStringList list;
        for (const QJsonValue& item : reader.array(v))
            list.append(reader.string(item));
        return list;
    }
    if (type == QLatin1String("list")) {
        QVariantList list;
        const QJsonArray a = reader.array(v);
        // Stops at the first failure, so a damaged list is not walked to its end; the partial list
        // comes back with ok() already false.
        for (qsizetype i = 0; i < a.size() && reader.ok(); ++i)
            list.append(decode(a.at(i), load, reader));
        return list;
    }
    if (type == QLatin1String("map")) {
        QVariantMap map;
        const QJsonObject m = reader.object(v);
        for (auto it = m.constBegin(); it != m.constEnd() && reader.ok(); ++it)
            map.insert(it.key(), decode(it.value(), load, reader));
        return map;
    }
    if (type == QLatin1String("dateTime"))
        return reader.dateTime(v);
    if (type == QLatin1String("date"))
        return QDate::fromJulianDay(reader.int64(v));
    if (type == QLatin1String("time"))
        return v.isNull() ? QTime() : QTime::fromMSecsSinceStartOfDay(int(reader.integer(v, 0, 86399999)));
    if (type == QLatin1String("color"))
        return colorFrom(reader.string(v), reader);
    if (type == QLatin1String("pointF")) {
        const QList<double> n = realsFrom(v, 2, reader);
        return QPointF(n[0], n[1]);
    }
    if (type == QLatin1String("point")) {
        const QList<int> n = intsFrom(v, 2, reader);
        return QPoint(n[0], n[1]);
    }
    if (type == QLatin1String("sizeF")) {
        const QList<double> n = realsFrom(v, 2, reader);
        return QSizeF(n[0], n[1]);
    }
    if (type == QLatin1String("size")) {
        const QList<int> n = intsFrom(v, 2, reader);
        return QSize(n[0], n[1]);
    }
    if (type == QLatin1String("rectF")) {
        const QList<double> n = realsFrom(v, 4, reader);
        return QRectF(n[0], n[1], n[2], n[3]);
    }
    if (type == QLatin1String("rect")) {
        const QList<int> n = intsFrom(v, 4, reader);
        return QRect(n[0], n[1], n[2], n[3]);
    }
    // An unknown type name fails the reader.
    reader.fail();
    return QVariant();
}

} // namespace yz::editor
