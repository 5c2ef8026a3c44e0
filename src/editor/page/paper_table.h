#pragma once

#include <QList>
#include <QString>

namespace yz::editor {

// The editor's paper table: paper type numbers as the callers pass them,
// with their portrait size in hundredths of a millimetre.
class PaperTable {
public:
    struct Paper {
        int type;
        QString name;
        int widthHundredthsMm;
        int heightHundredthsMm;
    };

    static constexpr int kDefaultType = 9; // A4

    static const QList<Paper>& papers();
    // Null when the type is not in the table.
    static const Paper* find(int type);
};

} // namespace yz::editor
