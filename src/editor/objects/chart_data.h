#pragma once

#include "editor/ewd/ewd_content.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace yz::editor {

// What a chart object shows: its kind, its title and its rows of label and
// value, read from and written to the object's properties. Whatever a file
// holds, what comes out of fromObject is within bounds: at most maxRows
// rows, finite values no larger than maxMagnitude, a label for every value.
struct ChartData {
    enum class Kind { Bars = 0, Lines = 1, Pie = 2 };
    static constexpr int maxRows = 100;
    static constexpr double maxMagnitude = 1e12;
    static constexpr int maxLabelLength = 100;

    Kind kind = Kind::Bars;
    QString title;
    QStringList labels;
    QList<double> values;

    // A new chart: four months of something, so the author sees what a
    // chart looks like before typing their own numbers.
    static ChartData sample();
    static ChartData fromObject(const EwdObject& object);
    void writeTo(EwdObject& object) const;
    bool operator==(const ChartData&) const = default;
};

} // namespace yz::editor
