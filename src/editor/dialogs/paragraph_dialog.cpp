/*
 * Edits a paragraph's block format. The constructor fills the fields from the current format, and
 * format() builds a new format from them. Indents are shown in characters, converted from pixels
 * by the given font size, while the space before and after stays in pixels. The rows of the
 * alignment combo follow kAlignments, so the two must stay in the same order.
 */
#include "editor/dialogs/paragraph_dialog.h"
#include "editor/dialogs/ok_cancel_buttons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

namespace yz::editor {

namespace {
const Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
}

ParagraphDialog::ParagraphDialog(const QTextBlockFormat& current, qreal fontPixels, QWidget* parent)
    : QDialog(parent), m_fontPixels(fontPixels > 0 ? fontPixels : 16) {
    setWindowTitle(QStringLiteral("段落"));
    auto* form = new QFormLayout(this);
    m_alignment = new QComboBox(this);
    m_alignment->setObjectName(QStringLiteral("alignmentCombo"));
    m_alignment->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐"),
                           QStringLiteral("两端对齐")});
    for (int i = 0; i < 4; ++i) {
        // Only the horizontal flags are compared; if none of them matches, row 0 (左对齐) stays
        // selected.
        if (current.alignment() & kAlignments[i] & Qt::AlignHorizontal_Mask)
            m_alignment->setCurrentIndex(i);
    }
    const auto characters = [this](const QString& name, qreal pixels) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(name);
        box->setRange(0, 40);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" 字符"));
        // Pixels become characters: with 16-pixel characters, a 32-pixel indent shows as 2.0.
        box->setValue(pixels / m_fontPixels);
        return box;
    };
    const auto pixels = [this](const QString& name, qreal value) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(name);
        box->setRange(0, 200);
        box->setDecimals(0);
        box->setSuffix(QStringLiteral(" 像素"));
        box->setValue(value);
        return box;
    };
    m_left = characters(QStringLiteral("leftIndentSpin"), current.leftMargin());
    m_firstLine = characters(QStringLiteral("firstLineSpin"), current.textIndent());
    m_lineSpacing = new QSpinBox(this);
    m_lineSpacing->setObjectName(QStringLiteral("lineSpacingSpin"));
    m_lineSpacing->setRange(50, 500);
    m_lineSpacing->setSingleStep(25);
    m_lineSpacing->setSuffix(QStringLiteral(" %"));
    m_lineSpacing->setValue(
        current.lineHeightType() == QTextBlockFormat::ProportionalHeight ? int(current.lineHeight()) : 100);
    m_before = pixels(QStringLiteral("spaceBeforeSpin"), current.topMargin());
    m_after = pixels(QStringLiteral("spaceAfterSpin"), current.bottomMargin());
    form->addRow(QStringLiteral("对齐方式："), m_alignment);
    form->addRow(QStringLiteral("左缩进："), m_left);
    form->addRow(QStringLiteral("首行缩进："), m_firstLine);
    form->addRow(QStringLiteral("行距："), m_lineSpacing);
    form->addRow(QStringLiteral("段前间距："), m_before);
    form->addRow(QStringLiteral("段后间距："), m_after);
    auto* buttons = OkCancelButtons::create(this);
    form->addRow(buttons);
}

QTextBlockFormat ParagraphDialog::format() const {
    QTextBlockFormat format;
    // max keeps row -1, which a combo reports when it has no current item, from indexing outside
    // the table.
    format.setAlignment(kAlignments[std::max(0, m_alignment->currentIndex())]);
    // Characters turn back into pixels, e.g. 2.0 × 16 = 32.
    format.setLeftMargin(m_left->value() * m_fontPixels);
    format.setTextIndent(m_firstLine->value() * m_fontPixels);
    // Always written as proportional, so a fixed or minimum height in the paragraph becomes the
    // percentage shown.
    format.setLineHeight(m_lineSpacing->value(), QTextBlockFormat::ProportionalHeight);
    format.setTopMargin(m_before->value());
    format.setBottomMargin(m_after->value());
    return format;
}

} // namespace yz::editor
