#pragma once

#include "editor/objects/chart_data.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace yz::editor {

// "图表": the chart's title, its kind (柱形图, 折线图, 饼图) and its rows of
// label and value in a small grid with "添加行" and "删除行".
class ChartDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChartDialog(const ChartData& initial, QWidget* parent = nullptr);

    // What the author entered; nullopt with `error` set when a value is no
    // number or too large. Rows with neither label nor value are skipped.
    std::optional<ChartData> chart(QString* error) const;

    // The grid's rows, for filling in (tests, and the buttons below).
    void setRowCount(int rows);
    void setRow(int row, const QString& label, const QString& value);
    void addRow();
    void removeCurrentRow();

private:
    void updateButtons();

    QLineEdit* m_title;
    QComboBox* m_kind;
    QTableWidget* m_grid;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
};

} // namespace yz::editor
