#pragma once

#include <QDialog>
#include <QTextBlockFormat>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace yz::editor {

// "段落": alignment, indents, line spacing and the space around paragraphs.
class ParagraphDialog : public QDialog {
    Q_OBJECT
public:
    // `current` fills the fields; `fontPixels` is the size of one character
    // for indents counted in characters.
    ParagraphDialog(const QTextBlockFormat& current, qreal fontPixels, QWidget* parent = nullptr);

    // The fields as a format to merge into the selected paragraphs.
    QTextBlockFormat format() const;

    QComboBox* alignmentBox() const { return m_alignment; }
    QDoubleSpinBox* firstLineBox() const { return m_firstLine; }
    QSpinBox* lineSpacingBox() const { return m_lineSpacing; }

private:
    qreal m_fontPixels;
    QComboBox* m_alignment;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_firstLine;
    QSpinBox* m_lineSpacing;
    QDoubleSpinBox* m_before;
    QDoubleSpinBox* m_after;
};

} // namespace yz::editor
