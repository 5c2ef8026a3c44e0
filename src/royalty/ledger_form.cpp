/*
 * Builds the form shared by the entry and edit dialogs. The constructor calls addRow once per
 * field, top to bottom; each row gets a caption bound to its box, an optional note and, for the
 * number boxes, a TypedCharFilter that limits typed characters. entry() reads the seven texts into
 * a LedgerEntry in that same order. reset() and clearForNextWork() set the starting texts. reset()
 * runs last in the constructor because it needs every box to exist.
 */
#include "ledger_form.h"

#include "ledger_entry.h"
#include "typed_char_filter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace yz::royalty {

namespace {
const QString kDigits = QStringLiteral("0123456789");
}

LedgerForm::LedgerForm(const Options& options, QWidget* parent) : QWidget(parent), m_options(options) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Words and price accept digits, "-" and "." when typed. Deduction days never accept a point.
    // The deduction amount accepts one only when deductAmountTakesPoint is set.
    const QString numberChars = kDigits + QStringLiteral("-.");
    const QString wholeChars = kDigits + QStringLiteral("-");
    m_title = addRow(0, QStringLiteral("作品名"), QStringLiteral("titleBox"), QString(), false);
    m_penName = addRow(1, QStringLiteral("笔名"), QStringLiteral("penNameBox"), QString(), false);
    m_words = addRow(2, QStringLiteral("月更字数"), QStringLiteral("wordsBox"), numberChars, true);
    m_price = addRow(3, QStringLiteral("买断价格"), QStringLiteral("priceBox"), numberChars, true);
    m_deductDays = addRow(4, QStringLiteral("应扣天数"), QStringLiteral("deductDaysBox"), wholeChars, false);
    m_deductAmount = addRow(5, QStringLiteral("应扣稿费"), QStringLiteral("deductAmountBox"),
                            options.deductAmountTakesPoint ? numberChars : wholeChars, false);
    m_remark = addRow(6, QStringLiteral("备注"), QStringLiteral("remarkBox"), QString(), false);
    reset();
}

QLineEdit* LedgerForm::addRow(int row, const QString& label, const QString& objectName,
                              const QString& typedChars, bool required) {
    // Relies on the constructor having made the grid this widget's layout before the first addRow
    // call.
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* box = new QLineEdit(this);
    box->setObjectName(objectName);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(box);
    grid->addWidget(caption, row, 0);
    grid->addWidget(box, row, 1);
    // The note column appears only with showNotes. Only words and price pass required as true and
    // get the "不可空" note.
    if (m_options.showNotes)
        grid->addWidget(
            new QLabel(required ? QStringLiteral("注：不可空") : QStringLiteral("注：可空"), this), row, 2);
    // An empty character set installs no filter, so title, pen name and remark accept any typed
    // text. The filter is parented to its box and is destroyed with it.
    if (!typedChars.isEmpty())
        box->installEventFilter(new TypedCharFilter(typedChars, box));
    return box;
}

LedgerEntry LedgerForm::entry() const {
    return {m_title->text(),      m_penName->text(),      m_words->text(), m_price->text(),
            m_deductDays->text(), m_deductAmount->text(), m_remark->text()};
}

void LedgerForm::reset() {
    m_title->clear();
    m_penName->clear();
    m_words->clear();
    m_price->clear();
    m_deductDays->setText(QStringLiteral("0"));
    m_deductAmount->setText(QStringLiteral("0"));
    m_remark->setText(QStringLiteral("X月稿费"));
}

void LedgerForm::clearForNextWork() {
    // The deductions stay so that a run of works with the same deduction is
    // typed once; the remark is emptied, not reset.
    m_title->clear();
    m_penName->clear();
    m_words->clear();
    m_price->clear();
    m_remark->clear();
    m_title->setFocus();
}

} // namespace yz::royalty
