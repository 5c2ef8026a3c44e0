/*
 * Puts deleted books, volumes and chapters back from the trash listing, or deletes them for good,
 * with every question going through the prompter. restore works on a copy of the entry:
 * choosePlace settles an unknown place, and ensureFolder makes the parent folder exist, either by
 * a nested restore of a deleted parent or as an empty folder. Then a free name is found,
 * Trash::putBack moves the item and keepInOrder files it into a kept order. Parent steps leave
 * notes under the main message, and every path put back collects in m_returned until takeReturned
 * empties it.
 */
#include "recycle_restore.h"

#include "catalog/books_folder.h"
#include "catalog/entry_name.h"
#include "catalog/folder_order.h"
#include "platform/data_dir.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace yz::catalog {

namespace {

// Chapters are named with kChapterSuffix on disk; books and volumes get an empty suffix, so their
// target is the bare name.
QString suffixOf(DeletedEntry::Kind kind) {
    return kind == DeletedEntry::Kind::Chapter ? kChapterSuffix : QString();
}

// Book "甲" with no volume shows "甲"; with volume "乙" it shows "甲 › 乙".
QString shownPlace(const QString& book, const QString& volume) {
    return volume.isEmpty() ? book : book + QStringLiteral(" › ") + volume;
}

// The newest deleted folder that stood exactly there (the listing is newest first).
const DeletedEntry* parkedFolder(const QList<DeletedEntry>& all, DeletedEntry::Kind kind, const QString& book,
                                 const QString& volume) {
    // Entries with an unrecorded place cannot say where they stood and are skipped; a book matches
    // by name alone, a volume by book and name, and the first hit is returned.
    for (const DeletedEntry& entry : all) {
        if (!entry.placeKnown || entry.kind != kind)
            continue;
        if (kind == DeletedEntry::Kind::Book && entry.name == book)
            return &entry;
        if (kind == DeletedEntry::Kind::Volume && entry.book == book && entry.name == volume)
            return &entry;
    }
    return nullptr;
}

} // namespace

RecycleRestore::RecycleRestore(const BooksFolder& folder, Prompter& prompter)
    : m_folder(folder), m_prompter(prompter) {}

QString RecycleRestore::parentFolder(const DeletedEntry& entry) const {
    switch (entry.kind) {
    case DeletedEntry::Kind::Book:
        return m_folder.root();
    case DeletedEntry::Kind::Volume:
        return m_folder.bookPath(entry.book);
    case DeletedEntry::Kind::Chapter:
        break;
    }
    return m_folder.volumePath(entry.book, entry.volume);
}

RecycleRestore::Outcome RecycleRestore::restore(const DeletedEntry& original, const QList<DeletedEntry>& all,
                                                const Hint& hint) {
    // A copy, since choosePlace writes the chosen book, volume and placeKnown into it; the
    // caller's listing is left as it was.
    DeletedEntry entry = original;
    const QString kind = DeletedEntries::kindText(entry.kind);
    if (!entry.placeKnown && !choosePlace(entry, hint))
        return {};

    QStringList notes;
    // A volume needs its book folder, a chapter its volume folder; a failure or cancel there ends
    // the restore with restored false.
    if (entry.kind == DeletedEntry::Kind::Volume &&
        !ensureFolder(DeletedEntry::Kind::Book, entry.book, QString(), all, notes))
        return {};
    if (entry.kind == DeletedEntry::Kind::Chapter &&
        !ensureFolder(DeletedEntry::Kind::Volume, entry.book, entry.volume, all, notes))
        return {};
    if (entry.kind == DeletedEntry::Kind::Book && !QFileInfo(m_folder.root()).isDir() &&
        !QDir().mkpath(m_folder.root())) {
        m_prompter.warn(QStringLiteral("无法建立书籍文件夹“%1”，“%2”没有恢复。")
                            .arg(QDir::toNativeSeparators(m_folder.root()), entry.name));
        return {};
    }

    // Its place may have been taken since: the author names the one coming back.
    const QString folder = parentFolder(entry);
    const QString suffix = suffixOf(entry.kind);
    QString name = entry.name;
    QString target = DataDir::join(folder, name + suffix);
    // Asks until the target is free or the author cancels. The offered name counts up from the
    // original: "X（恢复）", then "X（恢复2）", "X（恢复3）", taking the first free one. A name
    // EntryName::problem rejects is warned about and asked for again.
    while (BooksFolder::occupied(target)) {
        InputRequest ask;
        ask.title = QStringLiteral("恢复");
        ask.prompt = QStringLiteral("“%1”里已有名为“%2”的%3。\n请给恢复出来的%3另取一个名字：")
                         .arg(entry.kind == DeletedEntry::Kind::Book ? QStringLiteral("书籍")
                                                                     : shownPlace(entry.book, entry.volume),
                              name, kind);
        QString offered = entry.name + QStringLiteral("（恢复）");
        for (int n = 2; BooksFolder::occupied(DataDir::join(folder, offered + suffix)); ++n)
            offered = entry.name + QStringLiteral("（恢复%1）").arg(n);
        ask.initialText = offered;
        const std::optional<QString> answer = m_prompter.input(ask);
        if (!answer)
            return {};
        if (const QString problem = EntryName::problem(*answer, suffix); !problem.isEmpty()) {
            m_prompter.warn(problem);
            continue;
        }
        name = *answer;
        target = DataDir::join(folder, name + suffix);
    }

    QString error;
    if (!Trash::putBack(entry.item, target, &error)) {
        m_prompter.warn(QStringLiteral("“%1”没有恢复：%2").arg(entry.name, error));
        return {};
    }
    // Recorded right away, so a parent restored inside ensureFolder is still reported by
    // takeReturned when the outer restore is cancelled afterwards.
    m_returned << target;
    keepInOrder(folder, name, notes);

    Outcome outcome;
    outcome.restored = true;
    outcome.path = target;
    const QString place = entry.kind == DeletedEntry::Kind::Book ? QStringLiteral("书籍")
                                                                 : shownPlace(entry.book, entry.volume);
    outcome.message =
        name == entry.name
            ? QStringLiteral("%1“%2”已恢复到“%3”。").arg(kind, name, place)
            : QStringLiteral("%1“%2”已恢复到“%3”，改名为“%4”。").arg(kind, entry.name, place, name);
    // The restore's own message comes first, then the notes about parent folders and any order
    // that could not be saved, one per line.
    notes.prepend(outcome.message);
    outcome.message = notes.join(QLatin1Char('\n'));
    return outcome;
}

// Takes the hint when its book folder exists and, for a chapter, its volume folder too. Otherwise
// it takes the first listed book, or for a chapter the first book with a volume, and that volume.
// entry is changed only on Yes; No, or an empty books folder, returns false.
bool RecycleRestore::choosePlace(DeletedEntry& entry, const Hint& hint) {
    const bool chapter = entry.kind == DeletedEntry::Kind::Chapter;
    QString book;
    QString volume;
    if (!hint.book.isEmpty() && QFileInfo(m_folder.bookPath(hint.book)).isDir() &&
        (!chapter ||
         (!hint.volume.isEmpty() && QFileInfo(m_folder.volumePath(hint.book, hint.volume)).isDir()))) {
        book = hint.book;
        volume = chapter ? hint.volume : QString();
    } else {
        for (const BooksListing::Book& b : m_folder.list().books) {
            if (!chapter) {
                book = b.name;
                break;
            }
            if (!b.volumes.isEmpty()) {
                book = b.name;
                volume = b.volumes.first().name;
                break;
            }
        }
    }
    if (book.isEmpty()) {
        m_prompter.warn(chapter ? QStringLiteral("“%1”原来在哪一卷没有记下，而书籍中还没有卷可以放它。\n"
                                                 "请先在目录中“加卷”，再恢复。")
                                      .arg(entry.name)
                                : QStringLiteral("“%1”原来在哪本书里没有记下，而书籍中还没有书可以放它。\n"
                                                 "请先在目录中“加书”，再恢复。")
                                      .arg(entry.name));
        return false;
    }
    MessageRequest ask;
    ask.caption = QStringLiteral("恢复");
    ask.icon = MessageIcon::Question;
    ask.buttons = MessageButtons::YesNo;
    ask.text = QStringLiteral("“%1”原来在哪里没有记下。\n恢复到“%2”吗？\n\n"
                              "（要放到别处，请先在目录中选中那%3，再点“恢复”。）")
                   .arg(entry.name, shownPlace(book, volume),
                        chapter ? QStringLiteral("一卷") : QStringLiteral("本书"));
    if (m_prompter.message(ask) != Answer::Yes)
        return false;
    entry.book = book;
    entry.volume = volume;
    entry.placeKnown = true;
    return true;
}

// True at once when the folder is there; a non-folder at the path goes straight to the warning. If
// a deleted folder stood exactly there, Yes restores it by a nested restore and adds its message
// to notes, No goes on to make an empty one, and anything else returns false.
bool RecycleRestore::ensureFolder(DeletedEntry::Kind kind, const QString& book, const QString& volume,
                                  const QList<DeletedEntry>& all, QStringList& notes) {
    const bool isBook = kind == DeletedEntry::Kind::Book;
    const QString path = isBook ? m_folder.bookPath(book) : m_folder.volumePath(book, volume);
    if (QFileInfo(path).isDir())
        return true;
    const QString what = isBook ? QStringLiteral("书") : QStringLiteral("卷");
    const QString name = isBook ? book : volume;
    if (!BooksFolder::occupied(path)) {
        if (const DeletedEntry* parked = parkedFolder(all, kind, book, volume)) {
            MessageRequest ask;
            ask.caption = QStringLiteral("恢复");
            ask.icon = MessageIcon::Question;
            ask.buttons = MessageButtons::YesNoCancel;
            ask.defaultButton = Answer::Yes;
            ask.text = QStringLiteral("原来放它的%1“%2”也已删除，还在回收站里。\n\n"
                                      "选“是”先把这%1恢复出来，再放回去；\n"
                                      "选“否”新建一个空的%1“%2”来放它。")
                           .arg(what, name);
            switch (m_prompter.message(ask)) {
            case Answer::Yes: {
                const Outcome parent = restore(*parked, all);
                if (!parent.restored)
                    return false;
                notes << parent.message;
                return true;
            }
            case Answer::No:
                break;
            default:
                return false;
            }
        }
        // An empty volume first needs its book folder, which may itself be restored or made.
        if (!isBook && !ensureFolder(DeletedEntry::Kind::Book, book, QString(), all, notes))
            return false;
        if (QDir().mkpath(path)) {
            notes << QStringLiteral("原来的%1“%2”已不在，已重新建立。").arg(what, name);
            return true;
        }
    }
    m_prompter.warn(QStringLiteral("无法建立文件夹“%1”，没有恢复。").arg(QDir::toNativeSeparators(path)));
    return false;
}

void RecycleRestore::keepInOrder(const QString& folder, const QString& name, QStringList& notes) const {
    // With no kept order the natural one places it; a kept order takes it in
    // where the natural order would put it among its neighbours.
    QStringList kept = FolderOrder::read(folder);
    if (kept.isEmpty() || kept.contains(name))
        return;
    // It goes before the first kept name it sorts naturally before: with kept [第1章, 第5章, 第3章] and
    // 第2章, 2 < 1 is no and 2 < 5 is yes, giving [第1章, 第2章, 第5章, 第3章]; a name that sorts before
    // none goes last.
    qsizetype at = 0;
    while (at < kept.size() && !FolderOrder::naturalLess(name, kept.at(at)))
        ++at;
    kept.insert(at, name);
    QString error;
    // A failed write only adds a note; the restore itself still counts.
    if (!FolderOrder::write(folder, kept, &error))
        notes << QStringLiteral("目录顺序没能保存：%1").arg(error);
}

// Nothing happens unless the author answers Yes; a failed Trash::discard shows its error and
// returns false.
bool RecycleRestore::discard(const DeletedEntry& entry) {
    MessageRequest ask;
    ask.caption = QStringLiteral("永久删除");
    ask.icon = MessageIcon::Warning;
    ask.buttons = MessageButtons::YesNo;
    ask.defaultButton = Answer::No;
    ask.text = QStringLiteral("把%1“%2”从回收站里永久删除吗？\n删除后再也不能恢复。")
                   .arg(DeletedEntries::kindText(entry.kind), entry.name);
    if (m_prompter.message(ask) != Answer::Yes)
        return false;
    QString error;
    if (!Trash::discard(entry.item, &error)) {
        m_prompter.warn(error);
        return false;
    }
    return true;
}

} // namespace yz::catalog
