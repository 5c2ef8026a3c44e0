/*
 * Turns a chart object's property map into a ChartData and back. fromObject reads the current
 * list-valued keys or, when those are absent, the older comma-separated text. In both cases it
 * bounds each value, shortens each label and numbers rows that have no label. writeTo stores the
 * current keys and drops the older one, so a chart read from an old file is saved in the new form.
 */
#include "editor/objects/chart_data.h"

#include <QVariantList>
#include <cmath>

namespace yz::editor {

namespace {
const QString kKind = QStringLiteral("chartKind");
const QString kTitle = QStringLiteral("chartTitle");
const QString kLabels = QStringLiteral("chartLabels");
const QString kValues = QStringLiteral("chartValues");
// Charts of the first files kept only "3,5,2,6".
const QString kOldValues = QStringLiteral("values");

// Keeps a value drawable: NaN or infinity becomes 0, and 5e15 becomes 1e12.
double bounded(double value) {
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, -ChartData::maxMagnitude, ChartData::maxMagnitude);
}
} // namespace

ChartData ChartData::sample() {
    ChartData data;
    data.title = QStringLiteral("图表");
    data.labels = {QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),
                   QStringLiteral("四月")};
    data.values = {3, 5, 2, 6};
    return data;
}

ChartData ChartData::fromObject(const EwdObject& object) {
    const QVariantMap& p = object.properties;
    ChartData data;
    const int kind = p.value(kKind).toInt();
    // Any stored number other than 1 or 2 gives bars, including a missing key, which reads as 0.
    data.kind = kind == 1 ? Kind::Lines : kind == 2 ? Kind::Pie : Kind::Bars;
    data.title = p.value(kTitle).toString().left(maxLabelLength);
    if (p.contains(kValues)) {
        // Only lists are read as lists: a text or a number in their place
        // (a file from elsewhere) is no data.
        const QVariant stored = p.value(kValues);
        const QVariantList values =
            stored.typeId() == QMetaType::QVariantList ? stored.toList() : QVariantList();
        for (qsizetype i = 0; i < values.size() && i < maxRows; ++i)
            data.values << bounded(values.at(i).toDouble());
        const QVariant labels = p.value(kLabels);
        if (labels.typeId() == QMetaType::QStringList)
            data.labels = labels.toStringList().mid(0, data.values.size());
    } else {
        // Unlike the list form, a part that does not parse is dropped rather than read as 0: "3,
        // x,5" gives {3, 5}.
        const QStringList parts = p.value(kOldValues).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < parts.size() && data.values.size() < maxRows; ++i) {
            bool ok = false;
            const double value = parts.at(i).trimmed().toDouble(&ok);
            if (ok)
                data.values << bounded(value);
        }
    }
    for (QString& label : data.labels)
        label = label.left(maxLabelLength);
    // Rows without a label are named by their position: labels {"A"} with three values become
    // {"A", "2", "3"}.
    while (data.labels.size() < data.values.size())
        data.labels << QString::number(data.labels.size() + 1);
    return data;
}

void ChartData::writeTo(EwdObject& object) const {
    QVariantList list;
    for (const double value : values)
        list << value;
    object.properties.insert(kKind, int(kind));
    object.properties.insert(kTitle, title);
    object.properties.insert(kLabels, labels);
    object.properties.insert(kValues, list);
    object.properties.remove(kOldValues);
}

} // namespace yz::editor
