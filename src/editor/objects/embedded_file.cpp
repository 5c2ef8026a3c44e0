/*
 * Reads a chosen file into memory within a size limit, keeps an embedded file's name and bytes in
 * an object's properties, and checks names that come from documents. load reports through its
 * status why a file could not be taken. safeFileName reduces a stored name to one plain name
 * usable in a folder. runsCode tells whether opening a file of that name would start a program.
 */
#include "editor/objects/embedded_file.h"

#include "platform/system_error_text.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <cerrno>

namespace yz::editor {

namespace {
const QString kName = QStringLiteral("fileName");
const QString kData = QStringLiteral("data");
const QString kPicture = QStringLiteral("picture");
} // namespace

EmbeddedFile::Loaded EmbeddedFile::load(const QString& path) {
    Loaded loaded;
    const QFileInfo info(path);
    loaded.name = info.fileName();
    // The name is filled in before any check, so callers can show it whatever the status. A
    // missing path, or one ending in a separator, keeps the default Missing status.
    if (!info.exists() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return loaded;
    // A path that exists but is not a regular file, such as a folder, cannot be embedded.
    if (!info.isFile()) {
        loaded.status = Status::Unreadable;
        return loaded;
    }
    // Checking the size first avoids opening a file already known to be too large.
    if (info.size() > maxBytes) {
        loaded.status = Status::TooLarge;
        return loaded;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.status = Status::Unreadable;
        loaded.error = SystemErrorText::fromText(file.errorString(), errno);
        return loaded;
    }
    // The file may have grown since its size was read: one byte more than
    // the limit tells.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        loaded.status = Status::Unreadable;
        loaded.error = SystemErrorText::fromText(file.errorString(), errno);
        return loaded;
    }
    if (bytes.size() > maxBytes) {
        loaded.status = Status::TooLarge;
        return loaded;
    }
    loaded.status = Status::Ok;
    loaded.bytes = std::move(bytes);
    return loaded;
}

QString EmbeddedFile::name(const EwdObject& object) {
    return object.properties.value(kName).toString();
}

QByteArray EmbeddedFile::bytes(const EwdObject& object) {
    return object.properties.value(kData).toByteArray();
}

void EmbeddedFile::store(EwdObject& object, const QString& name, const QByteArray& bytes) {
    object.properties.insert(kName, name);
    object.properties.insert(kData, bytes);
}

qint64 EmbeddedFile::embeddedBytes(const QList<EwdObject>& objects) {
    qint64 total = 0;
    for (const EwdObject& object : objects) {
        for (const QString& key : {kData, kPicture}) {
            const QVariant value = object.properties.value(key);
            // Only byte arrays are counted; a value of another type under these keys adds nothing.
            if (value.typeId() == QMetaType::QByteArray)
                total += value.toByteArray().size();
        }
    }
    return total;
}

QString EmbeddedFile::safeFileName(const QString& stored) {
    QString name = stored;
    // Only the last part of a path counts, whichever separator it uses.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString clean;
    // Each control character and each of : * ? " < > | becomes an underscore, so "b:c" becomes
    // "b_c".
    for (const QChar ch : std::as_const(name)) {
        // Characters no file system of ours takes in a name.
        if (ch.unicode() < 0x20 || QStringLiteral(":*?\"<>|").contains(ch))
            clean += QLatin1Char('_');
        else
            clean += ch;
    }
    clean = clean.trimmed();
    while (clean.endsWith(QLatin1Char('.')))
        clean.chop(1);
    // "." and ".." lose their dots above and name no folder any more.
    if (clean.isEmpty())
        return QStringLiteral("嵌入文件");
    return clean.left(200);
}

bool EmbeddedFile::runsCode(const QString& fileName) {
    static const QStringList programs = {
        QStringLiteral("exe"),     QStringLiteral("com"), QStringLiteral("bat"),
        QStringLiteral("cmd"),     QStringLiteral("msi"), QStringLiteral("scr"),
        QStringLiteral("pif"),     QStringLiteral("cpl"), QStringLiteral("vbs"),
        QStringLiteral("vbe"),     QStringLiteral("js"),  QStringLiteral("jse"),
        QStringLiteral("wsf"),     QStringLiteral("wsh"), QStringLiteral("hta"),
        QStringLiteral("ps1"),     QStringLiteral("lnk"), QStringLiteral("url"),
        QStringLiteral("reg"),     QStringLiteral("jar"), QStringLiteral("sh"),
        QStringLiteral("desktop"), QStringLiteral("run"), QStringLiteral("appimage"),
        QStringLiteral("py"),      QStringLiteral("pl"),  QStringLiteral("command"),
        QStringLiteral("app"),
    };
    // Only the text after the last dot counts, lower-cased: "x.tar.EXE" gives "exe".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (programs.contains(suffix))
        return true;
    // MatchExtension judges by the name alone, so the file's content is never read here. A type
    // derived from one of the listed kinds also counts.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    for (const char* kind :
         {"application/x-executable", "application/x-sharedlib", "application/x-shellscript",
          "application/x-msdownload", "application/x-desktop"}) {
        if (mime.inherits(QLatin1String(kind)))
            return true;
    }
    return false;
}

} // namespace yz::editor
