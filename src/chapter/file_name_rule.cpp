/*
 * Accepts a name only if it is non-empty, not "." or "..", and holds no slash or NUL, nor a
 * backslash on Windows.
 */
#include "file_name_rule.h"

namespace yz::chapter {

bool FileNameRule::isSingleName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
#ifdef Q_OS_WIN
    if (name.contains(QLatin1Char('\\')))
        return false;
#endif
    return true;
}

} // namespace yz::chapter
