#pragma once

#include "notes/outline/outline_file.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

namespace yz::notes {

// The 大纲视图 of one book without any widget: its volumes in the catalog's
// order, each with its chapters in the catalog's order, and per chapter its
// outline's first line, word count and status. The order is the catalog's own
// order file: a chapter dragged to another place is written there, so the
// catalog reads the same order; one dragged into another volume moves its
// file there, as the catalog's own folders hold it.
class OutlineViewModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { NameColumn, OutlineColumn, CountColumn, StatusColumn, ColumnCount };
    // The chapter file's path, on chapter rows.
    static constexpr int PathRole = Qt::UserRole + 1;

    explicit OutlineViewModel(QString booksFolder, QObject* parent = nullptr);

    QString book() const { return m_book; }
    // Shows the book (empty: nothing) read afresh from disk.
    void setBook(const QString& book);
    void reload();

    // Chapter files of the book in the order shown.
    QStringList chapterPaths() const;
    QModelIndex indexOfPath(const QString& chapterPath, int column = NameColumn) const;
    // Not counted yet, and cannot be counted (protected, damaged).
    static constexpr qint64 kNotCounted = -1;
    static constexpr qint64 kUncountable = -2;
    void setWordCount(const QString& chapterPath, qint64 count);

    // Moves chapter `from` of volume `volume` before row `row` of volume
    // `toVolume` (rows as they are before the move; past the end appends).
    // False with a message (also sent through failed()) when nothing moved.
    bool moveChapter(int volume, int from, int toVolume, int row, QString* error = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Moves the chapter itself, then answers false, so the view removes
    // nothing on its side: the model is read anew from disk.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

Q_SIGNALS:
    // The order file of `folder` was written.
    void orderChanged(const QString& folder);
    // A chapter file went into another volume.
    void chapterMoved(const QString& oldPath, const QString& newPath);
    void failed(const QString& message);

private:
    struct Chapter {
        QString name;
        QString path;
        OutlineFile::Entry entry;
    };
    struct Volume {
        QString name;
        QString folder;
        QString outline;
        bool readable = true;
        QList<Chapter> chapters;
    };
    bool fail(const QString& message, QString* error);
    QString folderOf(const QString& volume) const;

    QString m_books;
    QString m_book;
    QList<Volume> m_volumes;
    QHash<QString, qint64> m_counts;
};

} // namespace yz::notes
