#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace yz::appearance {

// The eight page colours of the colour menu, each as the Windows colour value
// the page takes: red in the lowest byte, then green, then blue.
class BackgroundColours {
public:
    struct Colour {
        QString item;
        quint32 value;
    };

    static const QList<Colour>& all();
    static QColor toColor(quint32 value);
};

} // namespace yz::appearance
