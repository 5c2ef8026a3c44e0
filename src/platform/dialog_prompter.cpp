/*
 * Turns the program's toolkit-neutral message, input and file requests into Qt dialogs. Each
 * dialog is parented to owner() and goes through the local prepare(), so it sits above windows
 * that stay on top and is marked as a prompt. Message boxes are also widened so their caption
 * fits. notify() is non-modal and frees itself on close; message(), input() and chooseFile() block
 * in exec() and map the result back to the program's types, treating any close without a choice as
 * a cancel.
 */
#include "dialog_prompter.h"

#include "dialog_placement.h"
#include "file_dialog_start.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace yz {

namespace {

// None, and any value outside the switch, gives a box with no icon.
QMessageBox::Icon toQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ok is also the result for any value outside the switch.
QMessageBox::StandardButton toQtButton(Answer answer) {
    switch (answer) {
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// A box of ours: above every window that stays on top, and never taken for
// the window the author used.
void prepare(QWidget* box) {
    DialogPlacement::prepare(box);
    UsedWindow::markAsPrompt(box);
}

} // namespace

void DialogPrompter::widenForCaption(QMessageBox* box) {
    // Qt sizes a box to its text; a short answer under a caption leaves the
    // window manager too little title bar for the caption beside its own
    // buttons. The box is made wide enough for both.
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid)
        return;
    // The caption's width plus 160 pixels for the window manager's buttons; a caption 200 pixels
    // wide asks for 360.
    const int wanted = box->fontMetrics().horizontalAdvance(box->windowTitle()) + 160;
    // A zero-height spacer on a new last row spanning every column widens the grid without adding
    // height; a box whose layout is not a grid is left unchanged.
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                  1, grid->columnCount());
}

void DialogPrompter::notify(const MessageRequest& request) {
    auto* box =
        new QMessageBox(toQtIcon(request.icon), request.caption, request.text, QMessageBox::Ok, owner());
    prepare(box);
    // Shown without blocking and deleted when closed, so the caller gets no answer and must not
    // keep the pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    widenForCaption(box);
    box->show();
}

Answer DialogPrompter::message(const MessageRequest& request) {
    // Starts with no buttons; the set comes from request.buttons below.
    QMessageBox box(toQtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, owner());
    prepare(&box);
    switch (request.buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Escape is bound to Cancel only for the three-button box; in the other cases Qt chooses
        // the escape button itself.
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    if (request.defaultButton)
        box.setDefaultButton(toQtButton(*request.defaultButton));
    // Custom wording replaces the Yes or No label only when such a button exists and the text is
    // non-empty; the answer is still read from the standard button.
    if (QAbstractButton* yes = box.button(QMessageBox::Yes); yes && !request.yesText.isEmpty())
        yes->setText(request.yesText);
    if (QAbstractButton* no = box.button(QMessageBox::No); no && !request.noText.isEmpty())
        no->setText(request.noText);
    widenForCaption(&box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        // Closing without a listed choice, by Escape or the title bar, gives Ok for an Ok-only box
        // and Cancel for every other box.
        return request.buttons == MessageButtons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

std::optional<QString> DialogPrompter::input(const InputRequest& request) {
    QDialog dialog(owner());
    prepare(&dialog);
    dialog.setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(request.prompt, &dialog));
    auto* edit = new QLineEdit(request.initialText, &dialog);
    if (request.password)
        edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("确认输入(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The initial text is selected, so typing replaces it.
    edit->selectAll();
    // Cancel, Escape or closing gives nullopt; accepting with an empty field returns an empty
    // string, not nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

std::optional<QString> DialogPrompter::chooseFile(const FileDialogRequest& asked) {
    // Every later step reads only this copy, adjusted by FileDialogStart::safe against the start
    // folder, never the request as asked.
    const FileDialogRequest request = FileDialogStart::safe(asked, m_startFolder);
    // Given its folder from the start: a dialog made without one lists the
    // folder where the last one closed, before any later setting counts.
    QFileDialog dialog(owner(), QString(), request.directory);
    prepare(&dialog);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    dialog.setNameFilter(qtFileFilter(request.filter));
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.kind == FileDialogRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile lets a save name a file that does not yet exist; an open accepts only an
        // existing file.
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.directory.isEmpty())
        dialog.setDirectory(request.directory);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Only the first selected file is returned; a dialog accepted with no selection gives nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace yz
