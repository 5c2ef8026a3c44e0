/*
 * Shows a fixed set of punctuation and signs as a grid of single-character items and hands back
 * the one that is current when the dialog is accepted. The caller runs the dialog, then reads
 * symbol() and inserts it.
 */
#include "editor/dialogs/symbol_dialog.h"

#include "editor/editor_document.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace yz::editor {

QStringList SymbolDialog::symbols() {
    // Punctuation and signs a Chinese novel uses, then common marks.
    const QString all = QStringLiteral("，。、；：？！…—·“”‘’《》〈〉「」『』【】〔〕（）～"
                                       "①②③④⑤⑥⑦⑧⑨⑩㈠㈡㈢㈣㈤ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ"
                                       "☆★○●◎◇◆□■△▲▽▼※→←↑↓〓§№♂♀°℃￥＄‰"
                                       "±×÷∞≈≠≤≥√∑∏∈∵∴");
    QStringList list;
    // Splitting by QChar gives one item per symbol because each listed character is a single
    // UTF-16 unit. A character outside the Basic Multilingual Plane added here would be split into
    // two useless halves.
    for (const QChar c : all)
        list << QString(c);
    return list;
}

SymbolDialog::SymbolDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("插入特殊符号"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("symbolList"));
    // Icon mode with a fixed 36×36 grid, no dragging and re-flow on resize lays the symbols out as
    // a wrapping table of equal cells.
    m_list->setViewMode(QListView::IconMode);
    m_list->setGridSize(QSize(36, 36));
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    QFont font = EditorDocument::defaultFont();
    font.setPointSizeF(16);
    m_list->setFont(font);
    m_list->addItems(symbols());
    // With row 0 current, accepting at once inserts the first symbol rather than nothing. symbol()
    // is empty only if the list loses its current item.
    m_list->setCurrentRow(0);
    m_list->setMinimumSize(420, 260);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("插入"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The mouse press before a double-click makes the clicked item current, so accepting here
    // makes symbol() return that item.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString SymbolDialog::symbol() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->text() : QString();
}

} // namespace yz::editor
