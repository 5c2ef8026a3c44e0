#pragma once

#include <QDialog>

class QComboBox;

namespace yz::editor {

// "页码": puts a page-number field in the header or the footer, with the
// chosen form and alignment. The number is filled in on every page.
class PageNumberDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageNumberDialog(QWidget* parent = nullptr);

    bool inHeader() const;
    int alignment() const; // 0 left, 1 centre, 2 right
    QString fieldText() const;

    QComboBox* positionBox() const { return m_position; }
    QComboBox* alignmentBox() const { return m_alignment; }
    QComboBox* formBox() const { return m_form; }

private:
    QComboBox* m_position;
    QComboBox* m_alignment;
    QComboBox* m_form;
};

} // namespace yz::editor
