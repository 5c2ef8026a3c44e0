/*
 * Builds a self-deleting dialog, owned by the given window, around a LedgerForm with notes. Each
 * confirmed form becomes one entered signal. The two buttons share confirm and differ only in what
 * follows a success.
 */
#include "entry_dialog.h"

#include "ledger_edits.h"
#include "ledger_entry.h"
#include "ledger_form.h"
#include "platform/prompter.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace yz::royalty {

EntryDialog::EntryDialog(Prompter* prompter, QWidget* owner)
    : QDialog(owner), m_prompter(prompter), m_form(new LedgerForm({.showNotes = true}, this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("手动录入信息"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_form);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("确认并返回"), this);
    back->setObjectName(QStringLiteral("confirmReturnButton"));
    auto* next = new QPushButton(QStringLiteral("确认并继续"), this);
    next->setObjectName(QStringLiteral("confirmContinueButton"));
    // Enter in a box must not add a row behind the author's back.
    back->setAutoDefault(false);
    next->setAutoDefault(false);
    buttons->addWidget(back);
    buttons->addWidget(next);
    layout->addLayout(buttons);
    resize(298, 340);

    // Closes only on success; after a missing input the dialog stays open with what was typed.
    connect(back, &QPushButton::clicked, this, [this] {
        if (confirm())
            close();
    });
    // After a success the form is cleared for the next work, so several rows can be added without
    // reopening, each press emitting its own entered.
    connect(next, &QPushButton::clicked, this, [this] {
        if (confirm())
            m_form->clearForNextWork();
    });
}

bool EntryDialog::confirm() {
    const LedgerEntry entry = m_form->entry();
    // A rejected entry emits nothing, so no row is appended.
    if (!LedgerEdits::isComplete(entry)) {
        m_prompter->inform(LedgerEdits::missingInputMessage());
        return false;
    }
    Q_EMIT entered(entry);
    return true;
}

} // namespace yz::royalty
