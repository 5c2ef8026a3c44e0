#include "editor/dialogs/form_dialog.h"
#include "editor/dialogs/ok_cancel_buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace yz::editor {

FormDialog::FormDialog(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    auto* buttons = OkCancelButtons::create(this);
    layout->addWidget(buttons);
}

QSpinBox* FormDialog::addSpin(const QString& name, const QString& label, int minimum, int maximum,
                              int value) {
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    m_form->addRow(label, box);
    return box;
}

QComboBox* FormDialog::addCombo(const QString& name, const QString& label, const QStringList& items) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->addItems(items);
    m_form->addRow(label, box);
    return box;
}

QCheckBox* FormDialog::addCheck(const QString& name, const QString& label, bool checked) {
    auto* box = new QCheckBox(label, this);
    box->setObjectName(name);
    box->setChecked(checked);
    m_form->addRow(box);
    return box;
}

QLineEdit* FormDialog::addLine(const QString& name, const QString& label, const QString& text) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    m_form->addRow(label, edit);
    return edit;
}

} // namespace yz::editor
