/*
 * Builds the catalog window around one CatalogModel that the tree view and the CatalogCommands
 * both work on, with a name box and rename button, six row buttons that call the commands, and a
 * hide button. The model's currentItemChanged reaches selectionChanged, which fills the name box
 * and, for depth 3 items, emits chapterSelected unless reloadShowing has set m_keepingSelection.
 * Renaming and removing go through the commands and report paths by signal only when the command
 * succeeds. resizeEvent lays the controls out again from the designed 352-pixel column.
 */
#include "catalog_window.h"

#include "catalog/books_folder.h"
#include "catalog/catalog_commands.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_pictures.h"
#include "catalog/catalog_tree_view.h"
#include "catalog/placement.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace yz::catalog {

// Members are built in their declared order, and that order matters: the commands and the tree
// both take m_model, so it is created first.
CatalogWindow::CatalogWindow(const BooksFolder& folder, Prompter& prompter, CatalogCounters& counters,
                             QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_model(new CatalogModel(this)),
      m_commands(std::make_unique<CatalogCommands>(*m_model, folder, prompter, counters)), m_folder(folder),
      m_tree(new CatalogTreeView(m_model, this)), m_nameBox(new QLineEdit(this)),
      m_hideButton(new QToolButton(this)) {
    setObjectName(QStringLiteral("目录窗口"));
    setWindowTitle(QStringLiteral("书籍、卷、章节目录"));
    setFixedSize(Placement::kCatalogDesignWidth, Placement::kCatalogHeight);

    // The icons go to the model in treeIcons' order of book, volume and chapter.
    QList<QIcon> icons;
    for (const QPixmap& picture : CatalogPictures::treeIcons())
        icons.append(QIcon(picture));
    m_model->setIcons(icons);

    // These are the designed places; layOut replaces them from the window's width on each resize.
    m_tree->setGeometry(0, 0, 352, 520);
    m_nameBox->setObjectName(QStringLiteral("名称编辑框"));
    m_nameBox->setGeometry(0, 526, 208, 20);
    m_nameBox->setAccessibleName(QStringLiteral("名称"));
    m_nameBox->setAccessibleDescription(QStringLiteral("所选书、卷或章的名称，改后按回车或“确认修改”"));
    connect(m_nameBox, &QLineEdit::returnPressed, this, &CatalogWindow::renameCurrent);

    connect(addButton(QStringLiteral("确认修改"), QStringLiteral("把名称框里的名字用于所选的书、卷或章"),
                      "确认修改按钮", {214, 526, 72, 20}),
            &QPushButton::clicked, this, &CatalogWindow::renameCurrent);
    // The pointer addButton returned went only into connect, so the button is found again by its
    // object name, which must match the one given just above.
    m_renameButton = findChild<QPushButton*>(QStringLiteral("确认修改按钮"));
    auto* numberLabel = new QLabel(QStringLiteral("序号"), this);
    m_numberLabel = numberLabel;
    numberLabel->setObjectName(QStringLiteral("序号标签"));
    numberLabel->setGeometry(293, 528, 24, 16);
    auto* numberBox = new QLineEdit(this);
    m_numberBox = numberBox;
    numberBox->setObjectName(QStringLiteral("序号编辑框"));
    numberBox->setGeometry(320, 528, 32, 16);
    numberBox->setAccessibleName(QStringLiteral("序号"));
    numberBox->setAccessibleDescription(QStringLiteral("项目的序号"));

    // The lambdas keep this raw pointer to the commands m_commands owns.
    CatalogCommands* commands = m_commands.get();
    connect(addButton(QStringLiteral("加书"), QStringLiteral("新建一本书"), "加书按钮", {0, 552, 48, 20}),
            &QPushButton::clicked, this, [commands] { commands->addBook(); });
    connect(addButton(QStringLiteral("加卷"), QStringLiteral("在所选的书里新建一卷"), "加卷按钮",
                      {60, 552, 48, 20}),
            &QPushButton::clicked, this, [commands] { commands->addVolume(); });
    connect(addButton(QStringLiteral("加章"), QStringLiteral("在所选的卷里新建一章"), "加章按钮",
                      {122, 552, 48, 20}),
            &QPushButton::clicked, this, [commands] { commands->addChapter(); });
    // move takes a step: -1 here is one place up, +1 below is one place down.
    connect(addButton(QStringLiteral("上移"), QStringLiteral("把所选项目往上移一位"), "上移按钮",
                      {186, 552, 48, 20}),
            &QPushButton::clicked, this, [commands] { commands->move(-1); });
    connect(addButton(QStringLiteral("下移"), QStringLiteral("把所选项目往下移一位"), "下移按钮",
                      {247, 552, 48, 20}),
            &QPushButton::clicked, this, [commands] { commands->move(+1); });
    // Delete goes through removeCurrent so that the item's path is read before it disappears.
    connect(addButton(QStringLiteral("删除"), QStringLiteral("删除所选的书、卷或章，删除前先询问"),
                      "删除按钮", {304, 552, 48, 20}),
            &QPushButton::clicked, this, &CatalogWindow::removeCurrent);

    // The icon size is set to the picture's own size so the 50×50 face is not scaled down to the
    // default icon size.
    const QPixmap face = CatalogPictures::hideFace();
    m_hideButton->setObjectName(QStringLiteral("隐藏按钮"));
    m_hideButton->setGeometry(312, 240, 50, 50);
    m_hideButton->setIcon(face);
    m_hideButton->setIconSize(face.size());
    m_hideButton->setAutoRaise(true);
    m_hideButton->setToolTip(QStringLiteral("隐藏书籍目录"));
    m_hideButton->setAccessibleName(QStringLiteral("收起目录"));
    m_hideButton->setAccessibleDescription(QStringLiteral("隐藏书籍目录"));
    // At the designed place the button overlaps the tree (312 to 362 against 0 to 352), so it is
    // raised above it.
    m_hideButton->raise();
    connect(m_hideButton, &QToolButton::clicked, this, &CatalogWindow::hideRequested);

    // m_rowButtons keeps the six buttons left to right; layOut reads designedLeft by the same
    // position, so both must keep six entries in this order.
    for (const char* name : {"加书按钮", "加卷按钮", "加章按钮", "上移按钮", "下移按钮", "删除按钮"})
        m_rowButtons.append(findChild<QPushButton*>(QString::fromUtf8(name)));

    // Tab goes as the eye reads: the tree, the name row, the buttons, and
    // last the hide button beside the tree.
    QList<QWidget*> order{m_tree, m_nameBox, m_renameButton, m_numberBox};
    for (QPushButton* button : m_rowButtons)
        order.append(button);
    order.append(m_hideButton);
    // Each pair of neighbours is chained, so Tab walks the list from first to last.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));

    connect(m_model, &CatalogModel::currentItemChanged, this, &CatalogWindow::selectionChanged);

    // Deleted entries are found again from where they were deleted.
    auto* recycleBin = new QAction(QStringLiteral("回收站…"), m_tree);
    recycleBin->setObjectName(QStringLiteral("回收站菜单项"));
    recycleBin->setToolTip(QStringLiteral("查看删除的书、卷和章节，把它们放回原处"));
    m_tree->addAction(recycleBin);
    // With ActionsContextMenu the tree's right-click menu lists the actions added to it, here just
    // the recycle-bin item.
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(recycleBin, &QAction::triggered, this, &CatalogWindow::recycleBinRequested);
}

void CatalogWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut(width());
}

// Worked example: at width 500, column is 486, the tree 434 wide, the name box 342, the rename
// button at 348, the label at 427, the number box at 454, and the hide button at 436.
void CatalogWindow::layOut(int width) {
    // The design is a column of 352 pixels with 14 to spare on the right; a
    // wider window (its width follows the editor's) widens the column.
    constexpr int designColumn = 352;
    constexpr int buttonWidth = 48;
    // Widths under 366 keep the designed column, so the controls are clipped rather than squeezed.
    const int column = std::max(designColumn, width - 14);
    // The hide button has a strip of its own right of the tree: lying over
    // the tree it hid the ends of long names and took clicks meant for them.
    constexpr int hideStrip = 52;
    m_tree->setGeometry(0, 0, column - hideStrip, 520);
    // At the designed column this gives 208, the name box's designed width, with the rename
    // button, label and number box after it.
    const int nameWidth = column - 144;
    m_nameBox->setGeometry(0, 526, nameWidth, 20);
    m_renameButton->setGeometry(nameWidth + 6, 526, 72, 20);
    m_numberLabel->setGeometry(nameWidth + 85, 528, 24, 16);
    m_numberBox->setGeometry(column - 32, 528, 32, 16);
    // The six buttons keep their designed share of the row.
    static constexpr int designedLeft[] = {0, 60, 122, 186, 247, 304};
    for (int i = 0; i < m_rowButtons.size(); ++i) {
        // Designed lefts 0 to 304 are stretched onto 0 to column minus 48: at column 486 the last
        // button starts at 304 × 438 / 304 = 438 and ends flush with the column at 486.
        const int left =
            int(std::lround(designedLeft[i] * double(column - buttonWidth) / (designColumn - buttonWidth)));
        m_rowButtons.at(i)->setGeometry(left, 552, buttonWidth, 20);
    }
    // Two pixels into its strip: at column 352 the tree ends at 300 and the button spans 302 to
    // 352.
    m_hideButton->setGeometry(column - hideStrip + 2, 240, 50, 50);
}

CatalogWindow::~CatalogWindow() = default;

void CatalogWindow::load() {
    m_model->load(m_folder.list());
}

// Item numbers change with a load, so open branches and the selection are recorded as paths before
// it and matched by path after it; a selected path no longer present leaves select at -1, clearing
// the selection.
void CatalogWindow::reloadShowing(const QString& shown) {
    QStringList expanded;
    for (int k = 0; k < m_model->itemCount(); ++k)
        if (m_model->isExpanded(k))
            expanded << m_commands->pathOf(k);
    const QString current = m_commands->pathOf(m_model->currentItem());
    load();
    int select = -1;
    for (int k = 0; k < m_model->itemCount(); ++k) {
        const QString path = m_commands->pathOf(k);
        if (expanded.contains(path))
            m_model->expand(k);
        if (path == current)
            select = k;
        // Every ancestor of the item at `shown` is opened, up to the book, so it can be seen.
        if (path == shown)
            for (int parent = m_model->parentIndex(k); parent >= 0; parent = m_model->parentIndex(parent))
                m_model->expand(parent);
    }
    // The working chapter follows the selection: losing it would stop the
    // chapter being saved, and opening it again would replace the editor's
    // document with the file.
    m_keepingSelection = true;
    // The flag covers only this call, which relies on currentItemChanged reaching selectionChanged
    // before setCurrentItem returns, as a direct connection within the window's thread does.
    m_model->setCurrentItem(select);
    m_keepingSelection = false;
}

// Creates a child button with its object name, description and designed place and returns it for
// connect.
QPushButton* CatalogWindow::addButton(const QString& text, const QString& description, const char* name,
                                      QRect geometry) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromUtf8(name));
    button->setAccessibleDescription(description);
    button->setGeometry(geometry);
    return button;
}

// The window is brought forward only when it is already visible and the change is not
// reloadShowing restoring the selection.
void CatalogWindow::selectionChanged(int index) {
    if (isVisible() && !m_keepingSelection)
        activateWindow();
    m_nameBox->clear();
    m_nameBox->setText(m_model->itemText(index));
    // Only items at depth 3 emit chapterSelected, and never while the selection is being restored.
    if (m_model->depth(index) == 3 && !m_keepingSelection)
        Q_EMIT chapterSelected(m_commands->pathOf(index));
}

// Depth and old path are read before renaming, since the rename changes the path; entryRenamed
// goes out only when the path really changed, while renamed goes out for every successful rename
// with the name as typed.
void CatalogWindow::renameCurrent() {
    const int current = m_model->currentItem();
    const int depth = m_model->depth(current);
    const QString oldPath = m_commands->pathOf(current);
    const QString name = m_nameBox->text();
    if (!m_commands->rename(name))
        return;
    const QString newPath = m_commands->pathOf(current);
    if (newPath != oldPath)
        Q_EMIT entryRenamed(oldPath, newPath);
    Q_EMIT renamed(depth, name);
}

// The path is read before remove takes the item away; after a successful remove the name box is
// cleared since its item is gone, and nothing is emitted when the command refuses.
void CatalogWindow::removeCurrent() {
    const QString path = m_commands->pathOf(m_model->currentItem());
    if (!m_commands->remove())
        return;
    m_nameBox->clear();
    Q_EMIT entryRemoved(path);
}

} // namespace yz::catalog
