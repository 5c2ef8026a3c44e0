/*
 * Carries out add, rename, remove and move on the catalog tree. Each command changes the books
 * folder first and the model only afterwards, so a disk step that is refused leaves the tree
 * untouched. Paths are rebuilt from item texts by depth: 1 is a book, 2 a volume, 3 a chapter, and
 * depth 0 belongs to the root -1 or to no item. After a change, keepOrder writes the shown child
 * order to the parent's folder when a restart would otherwise lose it. The name counters are held
 * by reference in CatalogCounters, so they keep rising across commands.
 */
#include "catalog_commands.h"

#include "catalog/books_folder.h"
#include "catalog/catalog_counters.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_move.h"
#include "catalog/entry_name.h"
#include "catalog/folder_order.h"
#include "platform/prompter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace yz::catalog {

CatalogCommands::CatalogCommands(CatalogModel& model, const BooksFolder& folder, Prompter& prompter,
                                 CatalogCounters& counters)
    : m_model(model), m_folder(folder), m_prompter(prompter), m_counters(counters) {}

QString CatalogCommands::pathOf(int index) const {
    if (m_model.depth(index) == 0)
        return QString();
    // A chapter's path also needs its volume and book, which pathOfChild finds by walking up the
    // parents.
    return pathOfChild(m_model.parentIndex(index), m_model.itemText(index));
}

QString CatalogCommands::pathOfChild(int parent, const QString& name) const {
    // The parent's depth picks the level: a root parent (depth 0) gives a book path, a book gives
    // a volume path, and a volume gives a chapter path with ".ewd" added.
    switch (m_model.depth(parent)) {
    case 0:
        return m_folder.bookPath(name);
    case 1:
        return m_folder.volumePath(m_model.itemText(parent), name);
    default: {
        const int book = m_model.parentIndex(parent);
        return m_folder.chapterPath(m_model.itemText(book), m_model.itemText(parent), name);
    }
    }
}

QString CatalogCommands::folderOf(int index) const {
    return index == -1 ? m_folder.root() : pathOf(index);
}

void CatalogCommands::keepOrder(int parent) const {
    // A depth-0 index other than -1 is no item, so there is no folder to write to.
    if (parent != -1 && m_model.depth(parent) == 0)
        return;
    const QStringList shown = m_model.childTexts(parent);
    QStringList natural = shown;
    FolderOrder::sortNaturally(natural);
    const QString folder = folderOf(parent);
    // The order file is created only when the shown order differs from the natural one. Once it
    // exists it is rewritten every time, even when the order is natural again, so an older kept
    // order cannot win.
    if (shown == natural && !FolderOrder::exists(folder))
        return;
    QString error;
    // A failed write only warns; the tree has already changed and stays as shown.
    if (!FolderOrder::write(folder, shown, &error))
        m_prompter.warn(error);
}

QString CatalogCommands::freeName(int parent, int& counter, const QString& prefix,
                                  const QString& suffix) const {
    // The counter is pre-incremented and kept. With 默认小说1 taken and the counter at 0, the loop
    // tries 1, returns 默认小说2 and leaves the counter at 2.
    for (;;) {
        const QString name = prefix + QString::number(++counter) + suffix;
        // Both checks are needed: the disk can hold entries the tree does not show, such as links
        // or other files.
        if (!BooksFolder::occupied(pathOfChild(parent, name)) && m_model.childNamed(parent, name) < 0)
            return name;
    }
}

void CatalogCommands::addBook() {
    // An empty tree, or one whose first item has empty text, accepts a new book whatever is
    // selected; otherwise a book is only added while a book is selected.
    const bool treeEmpty = m_model.itemCount() == 0 || m_model.itemText(0).isEmpty();
    if (m_model.depth(m_model.currentItem()) != 1 && !treeEmpty)
        return;
    const QString name = freeName(-1, m_counters.book, QStringLiteral("默认小说"), QString());
    QString error;
    if (!m_folder.createFolder(m_folder.bookPath(name), &error))
        return m_prompter.warn(error);
    // The item is added only after the folder exists, so the tree never names a missing folder.
    m_model.addItem(-1, name, CatalogModel::BookImage);
    keepOrder(-1);
}

void CatalogCommands::addVolume() {
    const int current = m_model.currentItem();
    int book = -1;
    // With a chapter-level volume selected the new volume goes into that volume's book; a book or
    // nothing else refuses.
    switch (m_model.depth(current)) {
    case 1:
        book = current;
        break;
    case 2:
        book = m_model.parentIndex(current);
        break;
    default:
        return;
    }
    const QString name = freeName(book, m_counters.volume, QStringLiteral("默认卷"), QString());
    QString error;
    if (!m_folder.createFolder(pathOfChild(book, name), &error))
        return m_prompter.warn(error);
    m_model.addItem(book, name, CatalogModel::VolumeImage);
    m_model.expand(book);
    keepOrder(book);
}

int CatalogCommands::addChapter() {
    const int current = m_model.currentItem();
    int volume = -1;
    switch (m_model.depth(current)) {
    case 2:
        volume = current;
        break;
    case 3:
        volume = m_model.parentIndex(current);
        break;
    default:
        return -1;
    }
    // Chapters are named like 第3章; ".ewd" is added only when the path is built.
    const QString name = freeName(volume, m_counters.chapter, QStringLiteral("第"), QStringLiteral("章"));
    QString error;
    if (!m_folder.createChapterFile(pathOfChild(volume, name), &error)) {
        m_prompter.warn(error);
        return -1;
    }
    const int added = m_model.addItem(volume, name, CatalogModel::ChapterImage);
    m_model.expand(volume);
    keepOrder(volume);
    return added;
}

bool CatalogCommands::rename(const QString& name) {
    const int current = m_model.currentItem();
    const int depth = m_model.depth(current);
    if (depth == 0)
        return false;
    // Keeping the same name counts as success without touching the disk.
    if (name == m_model.itemText(current))
        return true;
    // Chapter names are checked with ".ewd" in mind, since the file name gains that suffix; book
    // and volume names are checked bare.
    const QString problem = EntryName::problem(name, depth == 3 ? kChapterSuffix : QString());
    if (!problem.isEmpty()) {
        m_prompter.warn(problem);
        return false;
    }
    const int parent = m_model.parentIndex(current);
    const QString target = pathOfChild(parent, name);
    // Another item of that name, or an entry on disk the tree does not show,
    // would then be read and written under this item.
    if (BooksFolder::occupied(target) || m_model.childNamed(parent, name) >= 0) {
        m_prompter.warn(QStringLiteral("“%1”已经存在，请换一个名称！").arg(name));
        return false;
    }
    QString error;
    if (!m_folder.rename(pathOf(current), target, &error)) {
        m_prompter.warn(error);
        return false;
    }
    m_model.setItemText(current, name);
    keepOrder(parent);
    return true;
}

bool CatalogCommands::remove() {
    const int current = m_model.currentItem();
    if (m_model.depth(current) == 0 || !confirmRemoval(current))
        return false;
    QString error;
    QString recycled;
    // Read before deleteItem, because the notice below still needs the name.
    const QString name = m_model.itemText(current);
    if (!m_folder.remove(pathOf(current), &error, &recycled)) {
        m_prompter.warn(error);
        return false;
    }
    // Taken before deleteItem, since the removed index has no parent afterwards.
    const int parent = m_model.parentIndex(current);
    m_model.deleteItem(current);
    keepOrder(parent);
    // recycled is filled only when the system trash could not take the entry.
    if (!recycled.isEmpty())
        m_prompter.inform(QStringLiteral("系统回收站不能用，“%1”已移到砚舟自己的回收站：\n%2")
                              .arg(name, QDir::toNativeSeparators(recycled)));
    return true;
}

bool CatalogCommands::confirmRemoval(int index) const {
    const QString path = pathOf(index);
    QString text;
    if (m_model.depth(index) == 3) {
        // An empty chapter file is removed without asking.
        if (QFileInfo(path).size() > 0)
            text = QStringLiteral("确定删除“%1”？这一章的文字将一起删除。").arg(m_model.itemText(index));
    } else {
        // Chapters on disk count, also those the tree does not show.
        QDirIterator chapters(path, {QStringLiteral("*.ewd")}, QDir::Files | QDir::Hidden,
                              QDirIterator::Subdirectories);
        // Any .ewd file anywhere below, hidden ones included, makes the removal ask; an empty book
        // or volume is removed at once.
        if (chapters.hasNext())
            text = QStringLiteral("确定删除“%1”？其中的卷和章节将一起删除。").arg(m_model.itemText(index));
    }
    if (text.isEmpty())
        return true;
    MessageRequest request;
    request.text = text;
    request.caption = QStringLiteral("删除");
    request.icon = MessageIcon::Question;
    request.buttons = MessageButtons::YesNo;
    // No is the default, so a stray Enter keeps the entry.
    request.defaultButton = Answer::No;
    return m_prompter.message(request) == Answer::Yes;
}

void CatalogCommands::move(int step) {
    const int current = m_model.currentItem();
    QList<CatalogModel::Record> records = m_model.snapshot();
    // The move is worked out on a copy of the records; the model is rebuilt from them afterwards.
    const CatalogMove::Result result = CatalogMove::apply(records, current, step);
    // A refused move only warns here. Unless the outcome is NoSibling, the records are still
    // rebuilt and result.select is still selected; only the order file is left alone.
    if (result.refused()) {
        MessageRequest request;
        request.text = QStringLiteral("无法移动，请检查是否超出范围！");
        request.caption = QStringLiteral("警告");
        request.icon = MessageIcon::Warning;
        m_prompter.message(request);
    }
    // Nothing to exchange with: the author stays where he was.
    if (result.outcome == CatalogMove::Outcome::NoSibling)
        return;
    m_model.rebuild(records);
    if (!result.refused())
        keepOrder(m_model.parentIndex(result.select));
    m_model.setCurrentItem(result.select);
}

} // namespace yz::catalog
