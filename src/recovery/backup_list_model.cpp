/*
 * Table model of the backup copies that the browser lists: one row per BackupCopy, with each
 * copy's character count and readability filled in lazily by a CopyDetailsLoader. The first time a
 * row's count column is drawn, data() asks the loader for that path and shows an ellipsis. When
 * the loader reports, onLoaded stores the details by path, repaints the row and emits
 * detailsLoaded. setCopies replaces the whole list and rebuilds the path-to-row index that both
 * lookups use.
 */
#include "backup_list_model.h"

#include <QBrush>
#include <QColor>

namespace yz::recovery {

BackupListModel::BackupListModel(QObject* parent)
    : QAbstractTableModel(parent), m_loader(new CopyDetailsLoader(this)) {
    connect(m_loader, &CopyDetailsLoader::loaded, this, &BackupListModel::onLoaded);
}

void BackupListModel::setCopies(QList<BackupCopy> copies) {
    beginResetModel();
    // Requests still pending belong to the old list. The details already cached stay, keyed by
    // path, and detailsOf checks them against the new rows.
    m_loader->clear();
    m_copies = std::move(copies);
    m_rowOf.clear();
    for (int row = 0; row < m_copies.size(); ++row)
        m_rowOf.insert(m_copies.at(row).path, row);
    endResetModel();
}

const BackupCopy* BackupListModel::copyAt(int row) const {
    return row >= 0 && row < m_copies.size() ? &m_copies.at(row) : nullptr;
}

const CopyDetailsLoader::Details* BackupListModel::detailsOf(const QString& path) const {
    const auto it = m_details.constFind(path);
    if (it == m_details.cend())
        return nullptr;
    const int row = m_rowOf.value(path, -1);
    // A cached entry counts only while the listed copy still has the time and size it had when it
    // was read. For a path that is no longer listed (row -1), the entry is returned unchecked.
    if (row >= 0 && (m_copies.at(row).modified != it->modified || m_copies.at(row).size != it->size))
        return nullptr; // rewritten since it was read
    return &it->details;
}

int BackupListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_copies.size());
}

int BackupListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString BackupListModel::sizeText(qint64 bytes) {
    // Binary units, with one decimal place, or two for GB: 1536 bytes gives "1.5 KB" and 5,242,880
    // gives "5.0 MB".
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 1);
    if (bytes < 1024LL * 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(bytes) / (1024.0 * 1024.0 * 1024.0), 0, 'f', 2);
}

QVariant BackupListModel::data(const QModelIndex& index, int role) const {
    const BackupCopy* copy = copyAt(index.row());
    if (!copy)
        return {};
    const CopyDetailsLoader::Details* details = detailsOf(copy->path);
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case KindColumn:
            return backupKindLabel(copy->kind);
        case ChapterColumn:
            return copy->chapter.isEmpty() ? QStringLiteral("（未选章节）") : copy->chapter;
        case TimeColumn:
            return copy->time().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case CharactersColumn:
            if (!details) {
                // Read on demand: only rows that are shown ask for their count.
                m_loader->request(copy->path);
                return QStringLiteral("…");
            }
            switch (details->status) {
            case CopyText::Status::Ok:
                return QString::number(details->characters);
            case CopyText::Status::Protected:
                return QStringLiteral("有密码");
            case CopyText::Status::Damaged:
                return QStringLiteral("已损坏");
            case CopyText::Status::Unreadable:
                return QStringLiteral("无法读取");
            }
            return {};
        case SizeColumn:
            return sizeText(copy->size);
        }
    } else if (role == Qt::ToolTipRole) {
        if (details && !details->reason.isEmpty())
            return details->reason;
        return copy->fileName;
    } else if (role == Qt::ForegroundRole) {
        // Dark red marks a copy that is protected, damaged or unreadable.
        if (details && details->status != CopyText::Status::Ok)
            return QBrush(QColor(0xb0, 0x00, 0x00));
    } else if (role == Qt::TextAlignmentRole) {
        if (index.column() == CharactersColumn || index.column() == SizeColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant BackupListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case KindColumn:
        return QStringLiteral("种类");
    case ChapterColumn:
        return QStringLiteral("章节");
    case TimeColumn:
        return QStringLiteral("时间");
    case CharactersColumn:
        return QStringLiteral("字数");
    case SizeColumn:
        return QStringLiteral("大小");
    }
    return {};
}

void BackupListModel::onLoaded(const QString& path, const CopyDetailsLoader::Details& details) {
    const int row = m_rowOf.value(path, -1);
    // A path that setCopies dropped while its read was in flight is ignored.
    if (row < 0)
        return;
    // detailsOf compares against the time and size stored here, so a copy rewritten later reads as
    // not loaded and its count is requested again.
    m_details.insert(path, {m_copies.at(row).modified, m_copies.at(row).size, details});
    const QModelIndex first = index(row, 0);
    Q_EMIT dataChanged(first, index(row, ColumnCount - 1));
    Q_EMIT detailsLoaded(path);
}

} // namespace yz::recovery
