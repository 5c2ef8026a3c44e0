#pragma once

#include "editor/ewd/ewd_content.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace yz::editor {

// "页面设置": paper type or size, orientation and margins.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const EwdPage& page, QWidget* parent = nullptr);

    // The page as the dialog's fields describe it (background untouched).
    EwdPage page() const;

private:
    void paperChosen(int comboIndex);
    QDoubleSpinBox* millimetres(const QString& name, int hundredths);

    EwdPage m_page;
    QComboBox* m_paper;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_top;
    QDoubleSpinBox* m_right;
    QDoubleSpinBox* m_bottom;
};

} // namespace yz::editor
