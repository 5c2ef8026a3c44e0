#pragma once

#include "book_export.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace yz::publish {

// "导出书籍": which book, the whole book or one volume, the format and the
// author's pen name (written into the book as its author). The file name is
// asked for afterwards, through the program's file dialog.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    ExportDialog(const QString& booksFolder, const QString& currentBook, const QString& penName,
                 QWidget* parent = nullptr);

    QString book() const;
    QString volume() const; // empty: the whole book
    BookExport::Format format() const;
    QString penName() const; // trimmed

    QComboBox* bookBox() const { return m_book; }
    QComboBox* volumeBox() const { return m_volume; }
    QComboBox* formatBox() const { return m_format; }
    QLineEdit* penNameBox() const { return m_penName; }

private:
    void fillVolumes();

    QString m_booksFolder;
    QComboBox* m_book;
    QComboBox* m_volume;
    QComboBox* m_format;
    QLineEdit* m_penName;
};

} // namespace yz::publish
