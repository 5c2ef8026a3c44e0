#pragma once

#include "book_export.h"

#include <QDialog>

class QComboBox;

namespace yz::publish {

// "导出书籍": which book, the whole book or one volume, and the format. The
// file name is asked for afterwards, through the program's file dialog.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    ExportDialog(const QString& booksFolder, const QString& currentBook, QWidget* parent = nullptr);

    QString book() const;
    QString volume() const; // empty: the whole book
    BookExport::Format format() const;

    QComboBox* bookBox() const { return m_book; }
    QComboBox* volumeBox() const { return m_volume; }
    QComboBox* formatBox() const { return m_format; }

private:
    void fillVolumes();

    QString m_booksFolder;
    QComboBox* m_book;
    QComboBox* m_volume;
    QComboBox* m_format;
};

} // namespace yz::publish
