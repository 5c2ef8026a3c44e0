#include "editor/dialogs/form_dialog.h"
#include "editor/dialogs/ok_cancel_buttons.h"

#include <QAbstractButton>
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
    m_buttons = OkCancelButtons::create(this);
    layout->addWidget(m_buttons);
}

void FormDialog::place(QWidget* field) {
    // The buttons were made first; without this the dialog would open with
    // the focus on "确定" and the author would have to click into the field.
    if (m_lastField)
        setTabOrder(m_lastField, field);
    else
        field->setFocus();
    QWidget* previous = field;
    for (QAbstractButton* button : m_buttons->buttons()) {
        setTabOrder(previous, button);
        previous = button;
    }
    m_lastField = field;
}

QSpinBox* FormDialog::addSpin(const QString& name, const QString& label, int minimum, int maximum,
                              int value) {
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    m_form->addRow(label, box);
    place(box);
    return box;
}

QComboBox* FormDialog::addCombo(const QString& name, const QString& label, const QStringList& items) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->addItems(items);
    m_form->addRow(label, box);
    place(box);
    return box;
}

QCheckBox* FormDialog::addCheck(const QString& name, const QString& label, bool checked) {
    auto* box = new QCheckBox(label, this);
    box->setObjectName(name);
    box->setChecked(checked);
    m_form->addRow(box);
    place(box);
    return box;
}

QLineEdit* FormDialog::addLine(const QString& name, const QString& label, const QString& text) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    // The offered text is selected: typing replaces it, an arrow key keeps it.
    edit->selectAll();
    m_form->addRow(label, edit);
    place(edit);
    return edit;
}

} // namespace yz::editor
