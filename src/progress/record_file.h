#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace yz::progress {

// Reads one of the small record files kept beside the writing (写作记录.txt,
// 小黑屋记录.txt): a missing or empty file is an empty record; bytes that
// `parse` does not take are reported as `notOurs` and the file is left alone.
bool loadRecordFile(const QString& path, const std::function<bool(const QByteArray&)>& parse,
                    const QString& notOurs, QString* error);

} // namespace yz::progress
