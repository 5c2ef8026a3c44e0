#pragma once

#include "editor/ewd/ewd_codec.h"
#include "platform/atomic_file.h"
#include "platform/data_dir.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// A data folder with one book laid out as the catalog keeps it: volumes are
// folders, chapters .ewd files written by the editor's own format.
struct BookFixture {
    QTemporaryDir tmp;
    yz::DataDir dir{tmp.path()};

    BookFixture() { QDir().mkpath(dir.books()); }

    QString chapterPath(const QString& book, const QString& volume, const QString& chapter) const {
        return dir.books() + QLatin1Char('/') + book + QLatin1Char('/') + volume + QLatin1Char('/') +
               chapter + QStringLiteral(".ewd");
    }
    // A chapter of plain text (`html` false) or rich text.
    QString chapter(const QString& book, const QString& volume, const QString& chapter, const QString& text,
                    bool html = false, const QString& password = QString()) const {
        QDir().mkpath(dir.books() + QLatin1Char('/') + book + QLatin1Char('/') + volume);
        yz::editor::EwdContent content;
        content.sheets.append({QStringLiteral("统计字数：0"), text, !html});
        const QString path = chapterPath(book, volume, chapter);
        const QByteArray bytes = yz::editor::EwdCodec::write(content, password);
        if (!yz::AtomicFile::write(path, bytes))
            qWarning("could not write %s", qPrintable(path));
        return path;
    }
    static QByteArray bytesOf(const QString& path) {
        QByteArray bytes;
        yz::AtomicFile::read(path, &bytes);
        return bytes;
    }
};
