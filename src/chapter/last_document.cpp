/*
 * Reads and writes the last-document record as a small UTF-8 text of key=value lines (kind, path,
 * runStarted), written through AtomicFile to the data folder's record file. read accepts whatever
 * it finds: it skips lines without a key, ignores unknown keys, refuses files over 64 KB, and
 * turns any record whose path is empty or, for a chapter, is not three plain names into Kind::None
 * with no path. of builds a record from a full path, keeping chapters relative to the books
 * folder, and fullPath joins them back onto that folder.
 */
#include "last_document.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace yz::chapter {

namespace {

// These are the values of the kind= line that kindOf reads back; None, like any value outside the
// enum, is written as "none".
QString kindText(LastDocument::Kind kind) {
    switch (kind) {
    case LastDocument::Kind::Chapter:
        return QStringLiteral("chapter");
    case LastDocument::Kind::File:
        return QStringLiteral("file");
    case LastDocument::Kind::Draft:
        return QStringLiteral("draft");
    case LastDocument::Kind::None:
        break;
    }
    return QStringLiteral("none");
}

// Any other text, including "none" and an empty value, reads as Kind::None.
LastDocument::Kind kindOf(const QString& text) {
    if (text == QLatin1String("chapter"))
        return LastDocument::Kind::Chapter;
    if (text == QLatin1String("file"))
        return LastDocument::Kind::File;
    if (text == QLatin1String("draft"))
        return LastDocument::Kind::Draft;
    return LastDocument::Kind::None;
}

// Paths may hold any character but a line end is not one of them in names
// the program makes; a path with one is left out rather than misread.
bool oneLine(const QString& text) {
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

} // namespace

LastDocument LastDocument::read(const DataDir& dir) {
    QByteArray bytes;
    LastDocument record;
    // A missing file, a failed read or a file over 64 KB gives the default record: Kind::None, no
    // path, invalid runStarted.
    if (!AtomicFile::read(dir.lastDocumentFile(), &bytes) || bytes.size() > 64 * 1024)
        return record;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        // eq <= 0 skips lines with no '=' and lines that start with it, which have an empty key.
        // The value keeps everything after the first '=', so a path that contains '=' survives.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("kind"))
            record.kind = kindOf(value);
        else if (key == QLatin1String("path"))
            record.path = value;
        else if (key == QLatin1String("runStarted"))
            record.runStarted = QDateTime::fromString(value, Qt::ISODateWithMs);
    }
    if (record.path.isEmpty())
        record.kind = Kind::None;
    // A chapter is a relative path of three names in the books folder.
    if (record.kind == Kind::Chapter) {
        const QStringList parts = record.path.split(QLatin1Char('/'));
        // For example "书/卷一/第一章" passes, while "书/卷一" (two names), "书//章" (an empty name) and
        // "../卷/章" all fall back to None.
        if (parts.size() != 3 || parts.contains(QString()) || parts.contains(QStringLiteral("..")) ||
            parts.contains(QStringLiteral(".")))
            record.kind = Kind::None;
    }
    // Clearing the path makes every None record compare equal under operator==, whatever path the
    // file held.
    if (record.kind == Kind::None)
        record.path.clear();
    return record;
}

bool LastDocument::write(const DataDir& dir, QString* error) const {
    // A line end inside the path would split it into another key line when the record is read
    // back.
    if (!oneLine(path)) {
        if (error)
            *error = QStringLiteral("路径中有换行符");
        return false;
    }
    // runStarted is written in UTC with milliseconds, the same ISODateWithMs form that read
    // parses.
    const QString text = QStringLiteral("kind=%1\npath=%2\nrunStarted=%3\n")
                             .arg(kindText(kind), path, runStarted.toUTC().toString(Qt::ISODateWithMs));
    // The record's folder may not exist yet. mkpath's result is not checked, so a folder that
    // cannot be made shows up as the write's error.
    QDir().mkpath(QFileInfo(dir.lastDocumentFile()).absolutePath());
    return AtomicFile::write(dir.lastDocumentFile(), text.toUtf8(), error);
}

QString LastDocument::fullPath(const DataDir& dir) const {
    if (kind == Kind::Chapter)
        return dir.books() + QLatin1Char('/') + path;
    return path;
}

LastDocument LastDocument::of(const DataDir& dir, Kind kind, const QString& fullPath,
                              const QDateTime& runStarted) {
    LastDocument record;
    // An empty full path makes the record None whatever kind was asked for, and a None record
    // keeps no path.
    record.kind = fullPath.isEmpty() ? Kind::None : kind;
    record.runStarted = runStarted;
    if (record.kind == Kind::Chapter)
        record.path = QDir(dir.books()).relativeFilePath(fullPath);
    else if (record.kind != Kind::None)
        record.path = fullPath;
    return record;
}

} // namespace yz::chapter
