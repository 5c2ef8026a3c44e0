#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace yz::editor {

class EwdJsonReader;

// An object's properties as typed JSON: {"type": ..., "value": ...}, so an
// int stays an int and a double a double when read back. Byte arrays
// (pictures, embedded files) go to entries of their own; the JSON holds the
// entry name.
//
// Kept exactly: invalid, bool, int, uint, qlonglong, qulonglong, double,
// float, QString, QByteArray, QStringList, QVariantList, QVariantMap,
// QDateTime, QDate, QTime, QColor, QPoint(F), QSize(F), QRect(F). Any other
// type is stored as its QVariant::toString() text.
class EwdVariantJson {
public:
    using StoreBytes = std::function<QString(const QByteArray&)>;               // returns the entry name
    using LoadBytes = std::function<std::optional<QByteArray>(const QString&)>; // nullopt: missing

    static QJsonValue encode(const QVariant& value, const StoreBytes& store);
    // Failures are recorded in `reader`.
    static QVariant decode(const QJsonValue& json, const LoadBytes& load, EwdJsonReader& reader);
};

} // namespace yz::editor
