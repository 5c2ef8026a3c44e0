/*
 * Shows a Markdown manual in a non-modal dialog, with a tree of its headings beside the text.
 * setMarkdown loads the text and rebuilds the tree from the document's heading blocks, and each
 * item stores its heading's block number. Picking an item, by click or through showSection, fires
 * currentItemChanged, and the connected slot scrolls that block to the top of the view. contents
 * and showSection walk the tree in pre-order, so a sub-heading comes right after its section.
 */
#include "help_window.h"

#include <QAbstractTextDocumentLayout>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace yz::app {

namespace {

// The item data role that holds the heading's block number in the text document.
constexpr int blockRole = Qt::UserRole;

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent), m_contents(new QTreeWidget(this)), m_text(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("帮助窗口"));
    setWindowTitle(QStringLiteral("功能说明帮助——砚舟使用手册"));
    setModal(false);
    m_contents->setObjectName(QStringLiteral("帮助目录"));
    m_contents->setHeaderHidden(true);
    m_contents->setAccessibleName(QStringLiteral("目录"));
    m_contents->setAccessibleDescription(QStringLiteral("手册的各节，选中一节即跳到那里"));
    m_text->setObjectName(QStringLiteral("帮助文本框"));
    m_text->setAccessibleName(QStringLiteral("使用手册"));
    // A clicked link does not replace the document, so the tree's block numbers stay valid.
    m_text->setOpenLinks(false);
    // This also fires for setCurrentItem in showSection, so both routes scroll the same way. The
    // item is null while the tree is cleared.
    connect(m_contents, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            scrollToBlock(item->data(0, blockRole).toInt());
    });

    auto* split = new QSplitter(this);
    split->addWidget(m_contents);
    split->addWidget(m_text);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 640});
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("关闭按钮"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(900, 640);
    // Opened at the top, title in view: the contents list would take the
    // focus and jump to its first section.
    m_text->setFocus();
}

void HelpWindow::setMarkdown(const QString& markdown) {
    m_text->setMarkdown(markdown);
    buildContents();
}

QString HelpWindow::text() const {
    return m_text->toPlainText();
}

void HelpWindow::buildContents() {
    m_contents->clear();
    QTreeWidgetItem* section = nullptr;
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // The title (level 1) is the window's own; sections and their parts list.
        if (level < 2)
            continue;
        // Level 3 and deeper go flat under the last level-2 heading, or at top level before there
        // is one. Example: headings 1, 2, 3, 3, 2 give one section with two children, then a
        // second section.
        QTreeWidgetItem* item =
            level == 2 || !section ? new QTreeWidgetItem(m_contents) : new QTreeWidgetItem(section);
        if (level == 2)
            section = item;
        item->setText(0, block.text().trimmed());
        // The tree is rebuilt on each setMarkdown, so the numbers always match the loaded
        // document.
        item->setData(0, blockRole, block.blockNumber());
    }
    m_contents->expandAll();
}

QStringList HelpWindow::contents() const {
    QStringList out;
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it)
        out << (*it)->text(0);
    return out;
}

// This matches the trimmed heading text exactly, and the first match in pre-order wins. An item
// that is already current emits no change, so the text is not scrolled again.
bool HelpWindow::showSection(const QString& heading) {
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        if ((*it)->text(0) == heading) {
            m_contents->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void HelpWindow::scrollToBlock(int blockNumber) {
    const QTextBlock block = m_text->document()->findBlockByNumber(blockNumber);
    if (!block.isValid())
        return;
    // The heading at the top of the view, not merely somewhere in it.
    const QRectF place = m_text->document()->documentLayout()->blockBoundingRect(block);
    // The scroll value is set after the cursor moves, so it wins over any scrolling the cursor
    // move causes.
    m_text->setTextCursor(QTextCursor(block));
    // The scroll bar clamps to its maximum, so a heading near the end may stay below the top.
    m_text->verticalScrollBar()->setValue(int(place.top()));
}

} // namespace yz::app
