#include "help_window.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yz::app {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), m_text(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("帮助窗口"));
    setWindowTitle(QStringLiteral("功能说明帮助"));
    setModal(false);
    m_text->setObjectName(QStringLiteral("帮助文本框"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("关闭按钮"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(720, 560);
}

void HelpWindow::setText(const QString& text) {
    m_text->setPlainText(text);
}

QString HelpWindow::text() const {
    return m_text->toPlainText();
}

} // namespace yz::app
