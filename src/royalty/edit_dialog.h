#pragma once

#include <QDialog>
#include <QPointer>

namespace yz {
class Prompter;
}

namespace yz::royalty {

class LedgerForm;
struct LedgerEntry;

// "修改信息窗口": a modeless dialog without an owner that overwrites the row
// selected when its button is pressed. It can outlive the royalty window;
// pressed then, it closes and changes nothing.
class EditDialog : public QDialog {
    Q_OBJECT
public:
    // ledgerWindow is watched, not owned: the dialog stays a window of its own.
    EditDialog(Prompter* prompter, QWidget* ledgerWindow);

    LedgerForm* form() const { return m_form; }

Q_SIGNALS:
    void edited(const yz::royalty::LedgerEntry& entry);

private:
    void confirm();

    Prompter* m_prompter;
    QPointer<QWidget> m_ledgerWindow;
    LedgerForm* m_form;
};

} // namespace yz::royalty
