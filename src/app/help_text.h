#pragma once

#include <QByteArray>
#include <QStringList>

namespace yz::app {

// The help file written into the data folder when it is missing.
class HelpText {
public:
    // The 44 lines, without line ends.
    static QStringList lines();
    // GBK bytes, lines joined by CR LF, no line end after the last.
    static QByteArray bytes();
};

} // namespace yz::app
