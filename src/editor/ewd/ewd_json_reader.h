#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class QDateTime;

namespace yz::editor {

// Typed access to JSON read from a file. The first value of the wrong type,
// out of range or missing marks the reader failed and every accessor returns
// a harmless default, so a decoder reads straight through and checks ok()
// once at the end.
class EwdJsonReader {
public:
    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

    QJsonObject object(const QJsonValue& value);
    QJsonArray array(const QJsonValue& value);
    QString string(const QJsonValue& value);
    bool boolean(const QJsonValue& value);
    // A JSON number with no fraction, within [min, max].
    qint64 integer(const QJsonValue& value, qint64 min, qint64 max);
    int integer(const QJsonValue& value) { return int(integer(value, INT_MIN, INT_MAX)); }
    double real(const QJsonValue& value);
    qint64 int64(const QJsonValue& value);
    quint64 uint64(const QJsonValue& value);
    QDateTime dateTime(const QJsonValue& value);

private:
    bool m_ok = true;
};

} // namespace yz::editor
