/*
 * Builds the 页码 dialog from three combo boxes and reads the author's choices back from them.
 * Position and alignment are answered as plain row indices, so the order of their items is what
 * callers rely on. The form is answered by the item's data, not by the sample text the author
 * sees.
 */
#include "editor/dialogs/page_number_dialog.h"
#include "editor/dialogs/ok_cancel_buttons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace yz::editor {

PageNumberDialog::PageNumberDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("页码"));
    auto* form = new QFormLayout(this);
    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("positionCombo"));
    m_position->addItems({QStringLiteral("页面底端（页脚）"), QStringLiteral("页面顶端（页眉）")});
    m_alignment = new QComboBox(this);
    m_alignment->setObjectName(QStringLiteral("alignmentCombo"));
    m_alignment->addItems({QStringLiteral("左侧"), QStringLiteral("居中"), QStringLiteral("右侧")});
    // Row 1 is 居中, so the dialog opens centred.
    m_alignment->setCurrentIndex(1);
    m_form = new QComboBox(this);
    m_form->setObjectName(QStringLiteral("formCombo"));
    // Each item shows a sample and carries the field text in its data, which fieldText returns.
    m_form->addItem(QStringLiteral("第 1 页"), QStringLiteral("第 &[页码] 页"));
    m_form->addItem(QStringLiteral("第 1 页 共 N 页"), QStringLiteral("第 &[页码] 页 共 &[总页数] 页"));
    m_form->addItem(QStringLiteral("1"), QStringLiteral("&[页码]"));
    m_form->addItem(QStringLiteral("- 1 -"), QStringLiteral("- &[页码] -"));
    m_form->addItem(QStringLiteral("1 / N"), QStringLiteral("&[页码] / &[总页数]"));
    form->addRow(QStringLiteral("位置："), m_position);
    form->addRow(QStringLiteral("对齐方式："), m_alignment);
    form->addRow(QStringLiteral("格式："), m_form);
    auto* buttons = OkCancelButtons::create(this);
    form->addRow(buttons);
}

bool PageNumberDialog::inHeader() const {
    // Row 1 of the position box is the header; row 0, the footer, is the default.
    return m_position->currentIndex() == 1;
}

int PageNumberDialog::alignment() const {
    return m_alignment->currentIndex();
}

QString PageNumberDialog::fieldText() const {
    return m_form->currentData().toString();
}

} // namespace yz::editor
