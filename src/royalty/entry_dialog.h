#pragma once

#include <QDialog>

namespace yz {
class Prompter;
}

namespace yz::royalty {

class LedgerForm;
struct LedgerEntry;

// "手动录入信息": a modeless dialog owned by the royalty window that appends
// one row per confirmed work.
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    EntryDialog(Prompter* prompter, QWidget* owner);

    LedgerForm* form() const { return m_form; }

Q_SIGNALS:
    void entered(const yz::royalty::LedgerEntry& entry);

private:
    bool confirm();

    Prompter* m_prompter;
    LedgerForm* m_form;
};

} // namespace yz::royalty
