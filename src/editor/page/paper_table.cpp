/*
 * Keeps a fixed static table of paper types with their portrait sizes in hundredths of a
 * millimetre, and finds an entry by type number with a linear scan, giving null when no entry
 * matches; the returned pointer points into the static list.
 */
#include "editor/page/paper_table.h"

namespace yz::editor {

const QList<PaperTable::Paper>& PaperTable::papers() {
    static const QList<Paper> table = {
        {1, QStringLiteral("Letter 216×279 毫米"), 21590, 27940},
        {5, QStringLiteral("Legal 216×356 毫米"), 21590, 35560},
        {8, QStringLiteral("A3 297×420 毫米"), 29700, 42000},
        {9, QStringLiteral("A4 210×297 毫米"), 21000, 29700},
        {11, QStringLiteral("16开 184×266 毫米"), 18400, 26600},
        {13, QStringLiteral("B5 182×257 毫米"), 18200, 25700},
        {14, QStringLiteral("32开 130×184 毫米"), 13000, 18400},
    };
    return table;
}

const PaperTable::Paper* PaperTable::find(int type) {
    for (const Paper& paper : papers()) {
        if (paper.type == type)
            return &paper;
    }
    return nullptr;
}

} // namespace yz::editor
