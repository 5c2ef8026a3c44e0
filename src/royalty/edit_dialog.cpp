/*
 * Builds a parentless, self-deleting dialog around a LedgerForm without notes, and on its button
 * emits edited with the form's entry.
 */
#include "edit_dialog.h"

#include "ledger_edits.h"
#include "ledger_entry.h"
#include "ledger_form.h"
#include "platform/prompter.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace yz::royalty {

// With no Qt parent, the dialog does not close or get deleted with the ledger window;
// m_ledgerWindow only watches it.
EditDialog::EditDialog(Prompter* prompter, QWidget* ledgerWindow)
    : QDialog(nullptr), m_prompter(prompter), m_ledgerWindow(ledgerWindow),
      m_form(new LedgerForm({.showNotes = false, .deductAmountTakesPoint = true}, this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("修改信息窗口"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_form);
    auto* button = new QPushButton(QStringLiteral("确认修改并返回"), this);
    button->setObjectName(QStringLiteral("confirmEditButton"));
    button->setAutoDefault(false);
    layout->addWidget(button);
    resize(260, 309);
    connect(button, &QPushButton::clicked, this, &EditDialog::confirm);
}

void EditDialog::confirm() {
    // The QPointer turns null once the ledger window is destroyed; then the press only closes the
    // dialog.
    if (!m_ledgerWindow) {
        close();
        return;
    }
    const LedgerEntry entry = m_form->entry();
    // An incomplete entry shows a message and keeps the dialog open with what was typed.
    if (!LedgerEdits::isComplete(entry)) {
        m_prompter->inform(LedgerEdits::missingInputMessage());
        return;
    }
    Q_EMIT edited(entry);
    close();
}

} // namespace yz::royalty
