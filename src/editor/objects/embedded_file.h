#pragma once

#include "editor/ewd/ewd_content.h"

#include <QByteArray>
#include <QString>

namespace yz::editor {

// A file embedded in the document: its bytes and its name, kept in the
// properties of an embedded-file object and saved inside the .ewd. The bytes
// live in one shared QByteArray; copies of the object list share them.
class EmbeddedFile {
public:
    // One file: large enough for pictures, documents and short recordings,
    // small enough that a chapter stays quick to save every ten seconds.
    static constexpr qint64 maxBytes = qint64(32) * 1024 * 1024;
    // All embedded files of one document together, well inside what the
    // .ewd reader accepts, so a document full of them can still be saved.
    static constexpr qint64 maxDocumentBytes = qint64(256) * 1024 * 1024;

    enum class Status { Ok, Missing, Unreadable, TooLarge };
    struct Loaded {
        Status status = Status::Missing;
        QString name;     // the file's own name, without folders
        QByteArray bytes; // complete, only with Status::Ok
        QString error;    // the system's words for Unreadable
    };
    // Reads the file the author chose, never more than maxBytes of it.
    static Loaded load(const QString& path);

    static QString name(const EwdObject& object);
    static QByteArray bytes(const EwdObject& object);
    static void store(EwdObject& object, const QString& name, const QByteArray& bytes);
    // Bytes held by every embedded file and picture of these objects.
    static qint64 embeddedBytes(const QList<EwdObject>& objects);

    // The stored name made fit to be a file name in a folder of ours: a
    // document from elsewhere may carry "../x", a slash or nothing at all.
    static QString safeFileName(const QString& stored);
    // Whether opening a file of this name runs a program rather than shows
    // a document (a program, a script or a shortcut).
    static bool runsCode(const QString& fileName);
};

} // namespace yz::editor
