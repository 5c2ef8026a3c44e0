#pragma once

#include <QDialog>

class QPrinter;
class QRadioButton;
class QSpinBox;

namespace yz::editor {

// "打印参数设置": number of copies and the pages to print.
class PrintSettingsDialog : public QDialog {
    Q_OBJECT
public:
    PrintSettingsDialog(QPrinter* printer, int pageCount, QWidget* parent = nullptr);

    // Puts the chosen settings on the printer.
    void apply();
    // The printer (or file) and the paper the pages go to.
    static QString describeTarget(const QPrinter& printer);

private:
    QPrinter* m_printer;
    QSpinBox* m_copies;
    QRadioButton* m_all;
    QRadioButton* m_range;
    QSpinBox* m_from;
    QSpinBox* m_to;
};

} // namespace yz::editor
