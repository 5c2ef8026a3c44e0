#pragma once

#include "backup_copy.h"
#include "copy_details_loader.h"

#include <QAbstractTableModel>
#include <QHash>

namespace yz::recovery {

// The browser's list: one row per copy, newest first. Kind, chapter, time and
// size come from the directory listing; the character count and whether the
// copy can be read at all are fetched as rows are shown.
class BackupListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { KindColumn, ChapterColumn, TimeColumn, CharactersColumn, SizeColumn, ColumnCount };

    explicit BackupListModel(QObject* parent = nullptr);

    void setCopies(QList<BackupCopy> copies);
    const QList<BackupCopy>& copies() const { return m_copies; }
    const BackupCopy* copyAt(int row) const;
    // The details read so far; null while they are being read.
    const CopyDetailsLoader::Details* detailsOf(const QString& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString sizeText(qint64 bytes);

Q_SIGNALS:
    void detailsLoaded(const QString& path);

private:
    void onLoaded(const QString& path, const CopyDetailsLoader::Details& details);

    QList<BackupCopy> m_copies;
    QHash<QString, int> m_rowOf;
    // Kept across re-listings while the file is unchanged.
    struct Cached {
        QDateTime modified;
        qint64 size = 0;
        CopyDetailsLoader::Details details;
    };
    QHash<QString, Cached> m_details;
    CopyDetailsLoader* m_loader;
};

} // namespace yz::recovery
