#pragma once

#include <QWidget>

class QLineEdit;

namespace yz::royalty {

struct LedgerEntry;

// The seven labelled boxes that the entry and edit dialogs share. The number
// boxes take only digits and signs from the keyboard; what they hold is copied
// into the ledger unchanged.
class LedgerForm : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool showNotes = false;              // "注：不可空" / "注：可空" beside the boxes
        bool deductAmountTakesPoint = false; // the edit dialog also lets "." into 应扣稿费
    };

    LedgerForm(const Options& options, QWidget* parent);

    LedgerEntry entry() const;
    // The texts every dialog starts with: empty, "0", "0" and "X月稿费".
    void reset();
    // Ready for the next work: everything emptied but the two deductions.
    void clearForNextWork();

private:
    QLineEdit* addRow(int row, const QString& label, const QString& objectName, const QString& typedChars,
                      bool required);

    Options m_options;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_penName = nullptr;
    QLineEdit* m_words = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_deductDays = nullptr;
    QLineEdit* m_deductAmount = nullptr;
    QLineEdit* m_remark = nullptr;
};

} // namespace yz::royalty
