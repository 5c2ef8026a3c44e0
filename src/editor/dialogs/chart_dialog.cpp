/*
 * Runs the chart dialog: the constructor fills a title field, a kind list and a two-column grid
 * from the initial ChartData, and the row buttons edit the grid. chart() then reads the grid back
 * into a new ChartData, turning each value cell's text into a number. Every change to the row
 * count goes through updateButtons, which keeps "添加行" off at ChartData::maxRows rows and "删除行" off
 * on an empty grid. Values are written into the grid as text by valueText and read back by number,
 * so one must accept what the other writes.
 */
#include "editor/dialogs/chart_dialog.h"

#include "editor/dialogs/ok_cancel_buttons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace yz::editor {

namespace {

QString valueText(double value) {
    return QLocale::c().toString(value, 'g', 15);
}

// "1,234.5", "１２", "-3" and "3e2" are numbers; anything else is not.
std::optional<double> number(QString text) {
    // Subtracting 0xFEE0 moves the full-width block FF01–FF5E onto ASCII 21–7E: '１' (FF11) becomes
    // '1' (0031), so "１２" reads as 12. Commas and blanks are dropped, so "1,234.5" becomes
    // "1234.5".
    text = text.trimmed();
    QString ascii;
    for (const QChar ch : std::as_const(text)) {
        // Full-width digits and signs, as an input method types them.
        if (ch.unicode() >= 0xFF01 && ch.unicode() <= 0xFF5E)
            ascii += QChar(ch.unicode() - 0xFEE0);
        else if (ch != QLatin1Char(',') && !ch.isSpace())
            ascii += ch;
    }
    bool ok = false;
    const double value = ascii.toDouble(&ok);
    // Infinities and NaN are refused here, so every value that reaches ChartData is finite.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

ChartDialog::ChartDialog(const ChartData& initial, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("图表"));
    setObjectName(QStringLiteral("chartDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_title = new QLineEdit(initial.title, this);
    m_title->setObjectName(QStringLiteral("chartTitleEdit"));
    m_title->setMaxLength(ChartData::maxLabelLength);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("chartKindCombo"));
    m_kind->addItems({QStringLiteral("柱形图"), QStringLiteral("折线图"), QStringLiteral("饼图")});
    m_kind->setCurrentIndex(int(initial.kind));
    form->addRow(QStringLiteral("标题："), m_title);
    form->addRow(QStringLiteral("类型："), m_kind);
    layout->addLayout(form);

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("chartDataTable"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("标签"), QStringLiteral("数值")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumHeight(180);
    layout->addWidget(m_grid, 1);
    // setRowCount calls updateButtons before the buttons exist; the null check on m_add covers
    // this. Rows beyond maxRows are cut off, and setRow ignores them. A missing label reads as
    // empty.
    setRowCount(int(initial.values.size()));
    for (int row = 0; row < initial.values.size(); ++row)
        setRow(row, initial.labels.value(row), valueText(initial.values.at(row)));

    auto* rowButtons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("添加行"), this);
    m_add->setObjectName(QStringLiteral("addRowButton"));
    m_remove = new QPushButton(QStringLiteral("删除行"), this);
    m_remove->setObjectName(QStringLiteral("removeRowButton"));
    rowButtons->addWidget(m_add);
    rowButtons->addWidget(m_remove);
    rowButtons->addStretch(1);
    layout->addLayout(rowButtons);
    connect(m_add, &QPushButton::clicked, this, &ChartDialog::addRow);
    connect(m_remove, &QPushButton::clicked, this, &ChartDialog::removeCurrentRow);
    layout->addWidget(OkCancelButtons::create(this));
    updateButtons();
}

void ChartDialog::setRowCount(int rows) {
    m_grid->setRowCount(std::clamp(rows, 0, ChartData::maxRows));
    updateButtons();
}

void ChartDialog::setRow(int row, const QString& label, const QString& value) {
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->setItem(row, 0, new QTableWidgetItem(label));
    m_grid->setItem(row, 1, new QTableWidgetItem(value));
}

void ChartDialog::addRow() {
    if (m_grid->rowCount() >= ChartData::maxRows)
        return;
    // The new row goes below the current one, or at the end when none is current. With 3 rows and
    // row 0 current, it lands at index 1.
    const int row = m_grid->currentRow() >= 0 ? m_grid->currentRow() + 1 : m_grid->rowCount();
    m_grid->insertRow(row);
    setRow(row, QString(), QString());
    m_grid->setCurrentCell(row, 0);
    updateButtons();
}

void ChartDialog::removeCurrentRow() {
    // Without a current row the last row is removed; on an empty grid row is -1 and nothing
    // happens.
    const int row = m_grid->currentRow() >= 0 ? m_grid->currentRow() : m_grid->rowCount() - 1;
    if (row < 0)
        return;
    m_grid->removeRow(row);
    updateButtons();
}

void ChartDialog::updateButtons() {
    if (!m_add)
        return; // still being built
    m_add->setEnabled(m_grid->rowCount() < ChartData::maxRows);
    m_remove->setEnabled(m_grid->rowCount() > 0);
}

std::optional<ChartData> ChartDialog::chart(QString* error) const {
    ChartData data;
    data.title = m_title->text().trimmed();
    // The index is clamped so it always names one of the three kinds of ChartData::Kind.
    data.kind = ChartData::Kind(std::clamp(m_kind->currentIndex(), 0, 2));
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const QString label = m_grid->item(row, 0) ? m_grid->item(row, 0)->text().trimmed() : QString();
        const QString text = m_grid->item(row, 1) ? m_grid->item(row, 1)->text().trimmed() : QString();
        // Cells may have no item at all; those read as empty, and an entirely blank row is skipped
        // rather than reported.
        if (label.isEmpty() && text.isEmpty())
            continue;
        const std::optional<double> value = number(text);
        if (!value) {
            if (error)
                *error = QStringLiteral("第 %1 行的数值“%2”不是数字。").arg(row + 1).arg(text);
            return std::nullopt;
        }
        if (std::abs(*value) > ChartData::maxMagnitude) {
            if (error)
                *error = QStringLiteral("第 %1 行的数值太大：图表的数值最多为一万亿。").arg(row + 1);
            return std::nullopt;
        }
        // The grid does not limit label length, so the cut to maxLabelLength is made here.
        data.labels << label.left(ChartData::maxLabelLength);
        data.values << *value;
    }
    return data;
}

} // namespace yz::editor
