/*
 * Builds the shared 确定 and 取消 button box, parented to the dialog, with its accepted and rejected
 * signals wired to the dialog's accept and reject.
 */
#include "editor/dialogs/ok_cancel_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>

namespace yz::editor {

QDialogButtonBox* OkCancelButtons::create(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace yz::editor
