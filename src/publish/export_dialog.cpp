/*
 * Builds the export dialog's form and reads the user's choices back out of it. The constructor
 * fills the book list from BookOutline, preselects the current book when it is listed, and fills
 * the volume box once before connecting it to book changes. Each combo box keeps a display label
 * and a separate data value. volume() and format() return that data rather than the label text, so
 * the labels can change without affecting what the export receives.
 */
#include "export_dialog.h"

#include "book_outline.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace yz::publish {

ExportDialog::ExportDialog(const QString& booksFolder, const QString& currentBook, const QString& penName,
                           QWidget* parent)
    : QDialog(parent), m_booksFolder(booksFolder) {
    setObjectName(QStringLiteral("导出书籍"));
    setWindowTitle(QStringLiteral("导出书籍"));
    m_book = new QComboBox(this);
    m_book->setObjectName(QStringLiteral("书名框"));
    m_volume = new QComboBox(this);
    m_volume->setObjectName(QStringLiteral("卷框"));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("格式框"));
    m_book->setAccessibleName(QStringLiteral("书"));
    m_book->setAccessibleDescription(QStringLiteral("要导出的书"));
    m_volume->setAccessibleName(QStringLiteral("范围"));
    m_volume->setAccessibleDescription(QStringLiteral("全书，或其中一卷"));
    m_format->setAccessibleName(QStringLiteral("格式"));
    m_format->setAccessibleDescription(QStringLiteral("TXT 文本（UTF-8 或 GBK）或 EPUB 电子书"));
    // Each item carries its enum value as an int, which format() casts back; the order of these
    // lines affects only what the user sees.
    m_format->addItem(QStringLiteral("TXT 文本（UTF-8）"), int(BookExport::Format::TxtUtf8));
    m_format->addItem(QStringLiteral("TXT 文本（GBK）"), int(BookExport::Format::TxtGbk));
    m_format->addItem(QStringLiteral("EPUB 电子书"), int(BookExport::Format::Epub));
    m_penName = new QLineEdit(penName, this);
    m_penName->setObjectName(QStringLiteral("笔名框"));
    m_penName->setAccessibleName(QStringLiteral("笔名"));
    m_penName->setAccessibleDescription(QStringLiteral("写进导出的书中的作者名，可以不填"));
    m_penName->setPlaceholderText(QStringLiteral("可不填"));
    const QStringList books = BookOutline::books(booksFolder);
    m_book->addItems(books);
    // The current book is selected only when it is present in the list; otherwise the first book
    // stays selected, or none when the folder has no books.
    if (books.contains(currentBook))
        m_book->setCurrentText(currentBook);
    // The box is filled before the connect so the first book's volumes show at once; the signal
    // then refills it on every later book change.
    fillVolumes();
    connect(m_book, &QComboBox::currentTextChanged, this, &ExportDialog::fillVolumes);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* go = buttons->addButton(QStringLiteral("导出…"), QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("导出按钮"));
    // With no books there is nothing to export, so the accept button stays disabled.
    go->setEnabled(!books.isEmpty());
    go->setAccessibleDescription(QStringLiteral("选择导出到哪个文件，然后导出"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleDescription(QStringLiteral("不导出，关闭对话框"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("书："), m_book);
    form->addRow(QStringLiteral("范围："), m_volume);
    form->addRow(QStringLiteral("格式："), m_format);
    form->addRow(QStringLiteral("笔名："), m_penName);
    form->addRow(buttons);
}

void ExportDialog::fillVolumes() {
    m_volume->clear();
    // The whole-book entry carries an empty string as data, which volume() returns. Each volume
    // entry carries its own name, so a volume that happens to be named "全书" stays distinct from
    // it.
    m_volume->addItem(QStringLiteral("全书"), QString());
    for (const QString& v : BookOutline::volumes(m_booksFolder, m_book->currentText()))
        m_volume->addItem(v, v);
}

QString ExportDialog::book() const {
    return m_book->currentText();
}

QString ExportDialog::volume() const {
    return m_volume->currentData().toString();
}

BookExport::Format ExportDialog::format() const {
    // This depends on the int data stored with each format item in the constructor.
    return BookExport::Format(m_format->currentData().toInt());
}

QString ExportDialog::penName() const {
    return m_penName->text().trimmed();
}

} // namespace yz::publish
