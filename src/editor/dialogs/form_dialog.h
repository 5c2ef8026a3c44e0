#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

namespace yz::editor {

// A small modal form: labelled fields over "确定" and "取消". The editor's
// table commands build theirs from it; every field carries an objectName so
// tests fill it in. It opens with the first field ready for typing, and Tab
// goes through the fields before the buttons.
class FormDialog : public QDialog {
    Q_OBJECT
public:
    FormDialog(const QString& title, QWidget* parent = nullptr);

    QSpinBox* addSpin(const QString& name, const QString& label, int minimum, int maximum, int value);
    QComboBox* addCombo(const QString& name, const QString& label, const QStringList& items);
    QCheckBox* addCheck(const QString& name, const QString& label, bool checked);
    QLineEdit* addLine(const QString& name, const QString& label, const QString& text);

private:
    void place(QWidget* field);

    QFormLayout* m_form;
    QDialogButtonBox* m_buttons;
    QWidget* m_lastField = nullptr;
};

} // namespace yz::editor
