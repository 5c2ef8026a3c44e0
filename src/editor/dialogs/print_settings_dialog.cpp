/*
 * Shows where a print goes and on what paper, asks for copies and a page range, and writes the
 * answers onto the QPrinter it was given. While building its fields the dialog only reads the
 * printer; nothing on the printer changes until apply() is called.
 */
#include "editor/dialogs/print_settings_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace yz::editor {

QString PrintSettingsDialog::describeTarget(const QPrinter& printer) {
    // The output file name comes first, then the printer's name, then the fallback text.
    QString where = printer.outputFileName();
    if (where.isEmpty())
        where = printer.printerName();
    if (where.isEmpty())
        where = QStringLiteral("默认打印机");
    const QPageLayout layout = printer.pageLayout();
    const QString orientation =
        layout.orientation() == QPageLayout::Landscape ? QStringLiteral("横向") : QStringLiteral("纵向");
    // For example, an unnamed default printer with A4 landscape paper gives two lines: 打印到：默认打印机
    // and 纸张：A4 横向.
    return QStringLiteral("打印到：%1\n纸张：%2 %3").arg(where, layout.pageSize().name(), orientation);
}

PrintSettingsDialog::PrintSettingsDialog(QPrinter* printer, int pageCount, QWidget* parent)
    : QDialog(parent), m_printer(printer) {
    setWindowTitle(QStringLiteral("打印参数设置"));
    auto* layout = new QVBoxLayout(this);
    auto* target = new QLabel(describeTarget(*printer), this);
    target->setObjectName(QStringLiteral("printerLabel"));
    layout->addWidget(target);
    auto* form = new QFormLayout;
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("copiesSpin"));
    m_copies->setRange(1, 999);
    // A printer copy count below 1 opens as 1.
    m_copies->setValue(std::max(1, printer->copyCount()));
    form->addRow(QStringLiteral("份数："), m_copies);
    layout->addLayout(form);

    m_all = new QRadioButton(QStringLiteral("全部页面（共 %1 页）").arg(pageCount), this);
    m_all->setObjectName(QStringLiteral("allPagesRadio"));
    m_all->setChecked(true);
    layout->addWidget(m_all);
    auto* row = new QHBoxLayout;
    m_range = new QRadioButton(QStringLiteral("页码范围：从"), this);
    m_range->setObjectName(QStringLiteral("pageRangeRadio"));
    m_from = new QSpinBox(this);
    m_from->setObjectName(QStringLiteral("fromPageSpin"));
    m_to = new QSpinBox(this);
    m_to->setObjectName(QStringLiteral("toPageSpin"));
    for (QSpinBox* box : {m_from, m_to})
        box->setRange(1, std::max(1, pageCount));
    m_to->setValue(std::max(1, pageCount));
    row->addWidget(m_range);
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("到"), this));
    row->addWidget(m_to);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("打印"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void PrintSettingsDialog::apply() {
    m_printer->setCopyCount(m_copies->value());
    if (m_range->isChecked())
        m_printer->setFromTo(std::min(m_from->value(), m_to->value()),
                             std::max(m_from->value(), m_to->value()));
    else
        m_printer->setFromTo(0, 0);
}

} // namespace yz::editor
