#include "catalog_window.h"

#include "catalog/books_folder.h"
#include "catalog/catalog_commands.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_pictures.h"
#include "catalog/catalog_tree_view.h"
#include "catalog/placement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace yz::catalog {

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

    QList<QIcon> icons;
    for (const QPixmap& picture : CatalogPictures::treeIcons())
        icons.append(QIcon(picture));
    m_model->setIcons(icons);

    m_tree->setGeometry(0, 0, 352, 520);
    m_nameBox->setObjectName(QStringLiteral("名称编辑框"));
    m_nameBox->setGeometry(0, 526, 208, 20);
    m_nameBox->setAccessibleName(QStringLiteral("名称"));
    m_nameBox->setAccessibleDescription(QStringLiteral("所选书、卷或章的名称，改后按回车或“确认修改”"));
    connect(m_nameBox, &QLineEdit::returnPressed, this, &CatalogWindow::renameCurrent);

    connect(addButton(QStringLiteral("确认修改"), QStringLiteral("把名称框里的名字用于所选的书、卷或章"),
                      "确认修改按钮", {214, 526, 72, 20}),
            &QPushButton::clicked, this, &CatalogWindow::renameCurrent);
    auto* numberLabel = new QLabel(QStringLiteral("序号"), this);
    numberLabel->setObjectName(QStringLiteral("序号标签"));
    numberLabel->setGeometry(293, 528, 24, 16);
    auto* numberBox = new QLineEdit(this);
    numberBox->setObjectName(QStringLiteral("序号编辑框"));
    numberBox->setGeometry(320, 528, 32, 16);
    numberBox->setAccessibleName(QStringLiteral("序号"));
    numberBox->setAccessibleDescription(QStringLiteral("项目的序号"));

    CatalogCommands* commands = m_commands.get();
    connect(addButton(QStringLiteral("加书"), QStringLiteral("新建一本书"), "加书按钮", {0, 552, 48, 20}),
            &QPushButton::clicked, this, [commands] { commands->addBook(); });
    connect(addButton(QStringLiteral("加卷"), QStringLiteral("在所选的书里新建一卷"), "加卷按钮",
                      {60, 552, 48, 20}),
            &QPushButton::clicked, this, [commands] { commands->addVolume(); });
    connect(addButton(QStringLiteral("加章"), QStringLiteral("在所选的卷里新建一章"), "加章按钮",
                      {122, 552, 48, 20}),
            &QPushButton::clicked, this, [commands] { commands->addChapter(); });
    connect(addButton(QStringLiteral("上移"), QStringLiteral("把所选项目往上移一位"), "上移按钮",
                      {186, 552, 48, 20}),
            &QPushButton::clicked, this, [commands] { commands->move(-1); });
    connect(addButton(QStringLiteral("下移"), QStringLiteral("把所选项目往下移一位"), "下移按钮",
                      {247, 552, 48, 20}),
            &QPushButton::clicked, this, [commands] { commands->move(+1); });
    connect(addButton(QStringLiteral("删除"), QStringLiteral("删除所选的书、卷或章，删除前先询问"),
                      "删除按钮", {304, 552, 48, 20}),
            &QPushButton::clicked, this, &CatalogWindow::removeCurrent);

    const QPixmap face = CatalogPictures::hideFace();
    m_hideButton->setObjectName(QStringLiteral("隐藏按钮"));
    m_hideButton->setGeometry(312, 240, 50, 50);
    m_hideButton->setIcon(face);
    m_hideButton->setIconSize(face.size());
    m_hideButton->setAutoRaise(true);
    m_hideButton->setToolTip(QStringLiteral("隐藏书籍目录"));
    m_hideButton->setAccessibleName(QStringLiteral("收起目录"));
    m_hideButton->setAccessibleDescription(QStringLiteral("隐藏书籍目录"));
    m_hideButton->raise();
    connect(m_hideButton, &QToolButton::clicked, this, &CatalogWindow::hideRequested);

    connect(m_model, &CatalogModel::currentItemChanged, this, &CatalogWindow::selectionChanged);
}

CatalogWindow::~CatalogWindow() = default;

void CatalogWindow::load() {
    m_model->load(m_folder.list());
}

QPushButton* CatalogWindow::addButton(const QString& text, const QString& description, const char* name,
                                      QRect geometry) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromUtf8(name));
    button->setAccessibleDescription(description);
    button->setGeometry(geometry);
    return button;
}

void CatalogWindow::selectionChanged(int index) {
    if (isVisible())
        activateWindow();
    m_nameBox->clear();
    m_nameBox->setText(m_model->itemText(index));
    if (m_model->depth(index) == 3)
        Q_EMIT chapterSelected(m_commands->pathOf(index));
}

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

void CatalogWindow::removeCurrent() {
    const QString path = m_commands->pathOf(m_model->currentItem());
    if (!m_commands->remove())
        return;
    m_nameBox->clear();
    Q_EMIT entryRemoved(path);
}

} // namespace yz::catalog
