#include "atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace yz {

namespace {
void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}
} // namespace

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error,
                       QFileDevice::Permissions permissions) {
    if (QFileInfo(path).isDir()) {
        setError(error, QStringLiteral("“%1”是一个文件夹").arg(path));
        return false;
    }
    QSaveFile file(path);
    // A read-only target folder must fail rather than fall back to writing in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    // Set on the temporary file, so the rename brings them along.
    if (permissions && !file.setPermissions(permissions)) {
        setError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        setError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool AtomicFile::append(const QString& path, qint64 expectedSize, const QByteArray& bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        setError(error, file.errorString());
        return false;
    }
    if (file.size() != expectedSize) {
        setError(error, QStringLiteral("“%1”已被改动").arg(path));
        return false;
    }
    if (!file.seek(expectedSize) || file.write(bytes) != bytes.size() || !file.flush() ||
        ::fdatasync(file.handle()) != 0) {
        setError(error, file.errorString());
        file.resize(expectedSize);
        return false;
    }
    return true;
}

bool AtomicFile::createEmptyIfMissing(const QString& path, QString* error) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    if (QFileInfo(path).isFile())
        return true;
    setError(error, file.errorString());
    return false;
}

bool AtomicFile::read(const QString& path, QByteArray* bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFile::NoError) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

} // namespace yz
