#pragma once

#include <QJsonValue>

class QDateTime;

namespace yz::editor {

// Encodings of values that plain JSON cannot carry exactly; EwdJsonReader
// reads them back.
class EwdJsonWriter {
public:
    // A JSON number when finite, else "nan", "inf" or "-inf".
    static QJsonValue real(double value);
    // As a decimal string: JSON numbers are doubles and lose bits past 2^53.
    static QJsonValue int64(qint64 value);
    static QJsonValue uint64(quint64 value);
    // null when invalid; else the instant in ms since the epoch plus the
    // clock it is told in (local, utc, offset or zone), so it reads back the
    // same.
    static QJsonValue dateTime(const QDateTime& value);
};

} // namespace yz::editor
