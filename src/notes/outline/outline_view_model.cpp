/*
 * A two-level item model of one book: volumes at the top and their chapters beneath, each row
 * showing a name, the first line of its outline, a word count and a status. reload rebuilds every
 * row from the catalog listing and each volume folder's outline file. Status edits go through
 * OutlineFile::update, and drops become moveChapter, which rewrites order files or renames the
 * chapter into another volume. Word counts are kept by path apart from the rows, so they outlast
 * reloads. Problems go out through failed.
 */
#include "outline_view_model.h"

#include "catalog/books_folder.h"
#include "catalog/folder_order.h"
#include "notes/outline/outline_follower.h"

#include <QDir>
#include <QIODevice>
#include <QMimeData>

namespace yz::notes {

namespace {

// Drags carry only this private type, so drops are accepted only from this model's own chapters.
const QString kMime = QStringLiteral("application/x-yanzhou-outline-chapter");
// Volume rows carry this id; a chapter row carries its volume's row plus one.
constexpr quintptr kVolumeId = 0;

// Returns the first non-blank line, trimmed: "\n  Hero meets mentor \nLater" gives "Hero meets
// mentor". Empty or all-blank text gives an empty string.
QString firstLine(const QString& text) {
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed.toString();
    }
    return {};
}

} // namespace

OutlineViewModel::OutlineViewModel(QString booksFolder, QObject* parent)
    : QAbstractItemModel(parent), m_books(std::move(booksFolder)) {}

void OutlineViewModel::setBook(const QString& book) {
    m_book = book;
    reload();
}

QString OutlineViewModel::folderOf(const QString& volume) const {
    return catalog::BooksFolder(m_books).volumePath(m_book, volume);
}

void OutlineViewModel::reload() {
    // A full reset invalidates every index, which is why the view restores its selection by path.
    beginResetModel();
    m_volumes.clear();
    const catalog::BooksFolder folder(m_books);
    if (!m_book.isEmpty()) {
        for (const catalog::BooksListing::Book& book : folder.list().books) {
            if (book.name != m_book)
                continue;
            for (const catalog::BooksListing::Volume& v : book.volumes) {
                Volume volume;
                volume.name = v.name;
                volume.folder = folder.volumePath(book.name, v.name);
                OutlineFile::State state;
                const OutlineFile outlines = OutlineFile::read(volume.folder, &state);
                // An unreadable file marks the volume: its outline cells show a notice and its
                // status cells are not editable.
                volume.readable = state != OutlineFile::State::Unreadable;
                volume.outline = outlines.ownOutline();
                for (const QString& name : v.chapters)
                    volume.chapters.append(
                        {name, folder.chapterPath(book.name, v.name, name), outlines.entry(name)});
                m_volumes.append(std::move(volume));
            }
            // Only the first book with that name is used.
            break;
        }
    }
    endResetModel();
}

QStringList OutlineViewModel::chapterPaths() const {
    QStringList paths;
    for (const Volume& volume : m_volumes)
        for (const Chapter& chapter : volume.chapters)
            paths << chapter.path;
    return paths;
}

QModelIndex OutlineViewModel::indexOfPath(const QString& chapterPath, int column) const {
    for (int v = 0; v < m_volumes.size(); ++v)
        for (int c = 0; c < m_volumes.at(v).chapters.size(); ++c)
            if (m_volumes.at(v).chapters.at(c).path == chapterPath)
                return createIndex(c, column, quintptr(v + 1));
    return {};
}

void OutlineViewModel::setWordCount(const QString& chapterPath, qint64 count) {
    // The count is stored even when no row shows the path, so it still applies after a later
    // reload.
    m_counts.insert(chapterPath, count);
    const QModelIndex at = indexOfPath(chapterPath, CountColumn);
    if (!at.isValid())
        return;
    Q_EMIT dataChanged(at, at);
    // The volume total depends on every chapter, so the volume's count cell is refreshed too; id
    // minus one is its row.
    const QModelIndex volume = index(int(at.internalId() - 1), CountColumn);
    Q_EMIT dataChanged(volume, volume);
}

QModelIndex OutlineViewModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_volumes.size() ? createIndex(row, column, kVolumeId) : QModelIndex();
    // Only a volume can be a parent; a chapter index has no children.
    if (parent.internalId() != kVolumeId || parent.row() >= m_volumes.size())
        return {};
    if (row >= m_volumes.at(parent.row()).chapters.size())
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex OutlineViewModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kVolumeId)
        return {};
    // The parent of a chapter with id 3 is volume row 2.
    return createIndex(int(child.internalId() - 1), 0, kVolumeId);
}

int OutlineViewModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(m_volumes.size());
    // Only column 0 of a volume reports children, as QTreeView expects.
    if (parent.internalId() != kVolumeId || parent.column() != 0)
        return 0;
    return int(m_volumes.at(parent.row()).chapters.size());
}

int OutlineViewModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant OutlineViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (index.internalId() == kVolumeId) {
        const Volume& volume = m_volumes.at(index.row());
        if (role == Qt::TextAlignmentRole && index.column() == CountColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        switch (index.column()) {
        case NameColumn:
            return volume.name;
        case OutlineColumn:
            if (!volume.readable)
                return QStringLiteral("（大纲文件无法读取）");
            return role == Qt::ToolTipRole ? volume.outline : firstLine(volume.outline);
        case CountColumn: {
            // The total waits for every chapter. One chapter not yet counted shows "…", and
            // negative counts add nothing, so 1200, a negative count and 800 give 2000.
            qint64 sum = 0;
            for (const Chapter& chapter : volume.chapters) {
                const qint64 n = m_counts.value(chapter.path, kNotCounted);
                if (n == kNotCounted)
                    return role == Qt::DisplayRole ? QStringLiteral("…") : QVariant();
                sum += std::max<qint64>(n, 0);
            }
            return QString::number(sum);
        }
        default:
            return {};
        }
    }
    const Volume& volume = m_volumes.at(int(index.internalId() - 1));
    const Chapter& chapter = volume.chapters.at(index.row());
    // The path is returned for every column, so the view can read it from whichever cell was
    // clicked.
    if (role == PathRole)
        return chapter.path;
    switch (index.column()) {
    case NameColumn:
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(chapter.name) : QVariant();
    case OutlineColumn:
        if (role == Qt::DisplayRole)
            return volume.readable ? firstLine(chapter.entry.outline)
                                   : QStringLiteral("（大纲文件无法读取）");
        if (role == Qt::ToolTipRole)
            return chapter.entry.outline;
        return {};
    case CountColumn: {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const qint64 n = m_counts.value(chapter.path, kNotCounted);
        if (n == kNotCounted)
            return QStringLiteral("…");
        // A negative count marks a chapter that could not be counted.
        return n < 0 ? QStringLiteral("—") : QString::number(n);
    }
    case StatusColumn:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return OutlineFile::statusText(chapter.entry.status);
        return {};
    default:
        return {};
    }
}

bool OutlineViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only a chapter's status cell can be set, and only with one of the three status words.
    if (role != Qt::EditRole || !index.isValid() || index.internalId() == kVolumeId ||
        index.column() != StatusColumn)
        return false;
    const std::optional<OutlineFile::Status> status = OutlineFile::statusOf(value.toString());
    if (!status)
        return false;
    Volume& volume = m_volumes[int(index.internalId() - 1)];
    Chapter& chapter = volume.chapters[index.row()];
    // Choosing the status already held writes nothing.
    if (chapter.entry.status == *status)
        return true;
    QString error;
    OutlineFile::Entry written;
    // `written` is filled inside the lambda, so the row afterwards holds the entry as it now
    // stands on disk, outline included.
    const bool saved = OutlineFile::update(
        volume.folder,
        [&](OutlineFile& file) {
            // The outline on disk may be newer than the one shown (the panel
            // writes it): only the status changes here.
            written = file.entry(chapter.name);
            written.status = *status;
            file.setEntry(chapter.name, written);
            return true;
        },
        &error);
    if (!saved)
        return fail(error, nullptr);
    chapter.entry = written;
    // The range runs from outline to status because the outline read back from disk may differ
    // from the one shown.
    Q_EMIT dataChanged(index.siblingAtColumn(OutlineColumn), index);
    return true;
}

QVariant OutlineViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("章节");
    case OutlineColumn:
        return QStringLiteral("大纲");
    case CountColumn:
        return QStringLiteral("字数");
    case StatusColumn:
        return QStringLiteral("状态");
    default:
        return {};
    }
}

Qt::ItemFlags OutlineViewModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.internalId() == kVolumeId)
        return base | Qt::ItemIsDropEnabled;
    // Status is editable only when the volume's file was read, so an unreadable file is never
    // written over.
    const bool readable = m_volumes.at(int(index.internalId() - 1)).readable;
    // Volumes accept drops but have no drag flag; a chapter dropped onto a volume goes to its end.
    Qt::ItemFlags flags = base | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == StatusColumn && readable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

Qt::DropActions OutlineViewModel::supportedDropActions() const {
    return Qt::MoveAction;
}

Qt::DropActions OutlineViewModel::supportedDragActions() const {
    return Qt::MoveAction;
}

QStringList OutlineViewModel::mimeTypes() const {
    return {kMime};
}

// Only the first valid chapter index is packed, as book name, volume row and chapter row. Volume
// indexes are skipped, so a drag of only volumes gives no data.
QMimeData* OutlineViewModel::mimeData(const QModelIndexList& indexes) const {
    for (const QModelIndex& index : indexes) {
        if (!index.isValid() || index.internalId() == kVolumeId)
            continue;
        auto* data = new QMimeData;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << m_book << int(index.internalId() - 1) << index.row();
        data->setData(kMime, bytes);
        return data;
    }
    return nullptr;
}

bool OutlineViewModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                    const QModelIndex& parent) {
    if (!data || action != Qt::MoveAction || !data->hasFormat(kMime) || !parent.isValid())
        return false;
    QByteArray bytes = data->data(kMime);
    QDataStream in(&bytes, QIODevice::ReadOnly);
    QString book;
    int volume = -1;
    int from = -1;
    in >> book >> volume >> from;
    // The rows only make sense for the book that packed them, so data naming another book is
    // refused.
    if (in.status() != QDataStream::Ok || book != m_book)
        return false;
    int toVolume = parent.row();
    if (parent.internalId() != kVolumeId) {
        // Dropped onto a chapter: it goes in that chapter's place.
        toVolume = int(parent.internalId() - 1);
        row = parent.row();
    }
    if (row < 0)
        row = rowCount(index(toVolume, 0));
    moveChapter(volume, from, toVolume, row);
    // False tells the view not to remove the source rows itself; moveChapter has already reloaded
    // the model from disk.
    return false;
}

// Reports the message through both the out parameter and the failed signal, and always returns
// false so callers can return it directly.
bool OutlineViewModel::fail(const QString& message, QString* error) {
    if (error)
        *error = message;
    Q_EMIT failed(message);
    return false;
}

bool OutlineViewModel::moveChapter(int volume, int from, int toVolume, int row, QString* error) {
    if (volume < 0 || volume >= m_volumes.size() || toVolume < 0 || toVolume >= m_volumes.size() ||
        from < 0 || from >= m_volumes.at(volume).chapters.size())
        return false;
    const Volume& source = m_volumes.at(volume);
    const Volume& target = m_volumes.at(toVolume);
    // row is an insert position in the target volume, from 0 up to its chapter count.
    row = std::clamp(row, 0, int(target.chapters.size()));
    QStringList order;
    for (const Chapter& chapter : target.chapters)
        order << chapter.name;
    const Chapter moving = source.chapters.at(from);
    QString reason;

    if (volume == toVolume) {
        // From 2, a row of 2 or 3 leaves the order as it was. A row of 5 becomes position 4 once
        // the chapter is taken out, and a row of 0 stays 0.
        if (row == from || row == from + 1)
            return true; // dropped where it was
        order.move(from, row > from ? row - 1 : row);
        if (!catalog::FolderOrder::write(target.folder, order, &reason))
            return fail(reason, error);
        // Copied out because reload clears m_volumes, which leaves target dangling.
        const QString folder = target.folder;
        reload();
        Q_EMIT orderChanged(folder);
        return true;
    }

    const QString newPath = catalog::BooksFolder(m_books).chapterPath(m_book, target.name, moving.name);
    // A chapter of the same name in the target volume stops the move before anything changes.
    if (catalog::BooksFolder::occupied(newPath))
        return fail(QStringLiteral("“%1”里已有“%2”，没有移过去。").arg(target.name, moving.name), error);
    if (!catalog::BooksFolder(m_books).rename(moving.path, newPath, &reason))
        return fail(reason, error);
    // Once the file has moved, later failures are gathered and reported together, and the move
    // still returns true.
    QStringList notes;
    // The chapter's outline entry follows it into the target volume's outline file.
    if (const QString problem = OutlineFollower(m_books).renamed(moving.path, newPath); !problem.isEmpty())
        notes << problem;
    order.insert(row, moving.name);
    if (!catalog::FolderOrder::write(target.folder, order, &reason))
        notes << reason;
    // Only an existing order file is rewritten without the moved chapter; a source folder without
    // one does not gain one.
    if (catalog::FolderOrder::exists(source.folder)) {
        QStringList left;
        for (const Chapter& chapter : source.chapters)
            if (chapter.name != moving.name)
                left << chapter.name;
        if (!catalog::FolderOrder::write(source.folder, left, &reason))
            notes << reason;
    }
    // Copied before reload invalidates source and target.
    const QString sourceFolder = source.folder;
    const QString targetFolder = target.folder;
    // The count follows the new path, so the moved row shows it without waiting for a recount.
    if (m_counts.contains(moving.path))
        m_counts.insert(newPath, m_counts.take(moving.path));
    reload();
    Q_EMIT chapterMoved(moving.path, newPath);
    Q_EMIT orderChanged(sourceFolder);
    Q_EMIT orderChanged(targetFolder);
    if (!notes.isEmpty())
        fail(notes.join(QLatin1Char('\n')), error);
    return true;
}

} // namespace yz::notes
