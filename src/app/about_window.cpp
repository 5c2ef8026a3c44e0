/*
 * Builds the non-modal about dialog from an AboutInfo: a large bold title with the version, a
 * purpose line, a form of selectable build and folder fields, the library list, and a close
 * button.
 */
#include "about_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yz::app {

namespace {
// Each value is selectable by mouse and keyboard so it can be copied, plain text so a path is
// never read as rich text, wrapped so long text can break across lines, and given an object name
// so it can be looked up.
QLabel* selectable(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

AboutWindow::AboutWindow(const AboutInfo& info, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("关于窗口"));
    setWindowTitle(QStringLiteral("关于砚舟"));
    // Non-modal, so the main window stays usable while it is open.
    setModal(false);

    auto* title = new QLabel(QStringLiteral("砚舟 %1").arg(info.version), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    auto* purpose = new QLabel(QStringLiteral("写网络连载小说的桌面写作工具"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("版本："), selectable(info.version, "版本标签", this));
    form->addRow(QStringLiteral("构建日期："), selectable(info.buildDate, "构建日期标签", this));
    form->addRow(QStringLiteral("提交："), selectable(info.commit, "提交标签", this));
    form->addRow(QStringLiteral("数据文件夹："), selectable(info.dataFolder, "数据文件夹标签", this));

    auto* librariesTitle = new QLabel(QStringLiteral("本程序使用以下程序库，各依其许可证："), this);
    QLabel* libraries = selectable(info.librariesText(), "程序库标签", this);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("关闭按钮"));
    // The close button has the reject role, so its click emits rejected, which closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(purpose);
    layout->addSpacing(8);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addWidget(librariesTitle);
    layout->addWidget(libraries);
    // The stretch takes the spare height, keeping the close button at the bottom.
    layout->addStretch();
    layout->addWidget(buttons);
    setMinimumWidth(480);
}

} // namespace yz::app
