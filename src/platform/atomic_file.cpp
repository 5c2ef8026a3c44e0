#include "atomic_file.h"

#include "platform/system_error_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace yz {

namespace {
void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// The device's error told for the author. `errnoAfter` is errno taken right
// after the failing call: Qt words a system error with the session's (or
// English) words only, and these give the errno back.
void setFileError(QString* error, const QFileDevice& file, int errnoAfter) {
    if (error)
        *error = SystemErrorText::fromText(file.errorString(), errnoAfter);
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
        setFileError(error, file, errno);
        return false;
    }
    // Set on the temporary file, so the rename brings them along.
    if (permissions && !file.setPermissions(permissions)) {
        setFileError(error, file, errno);
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        setFileError(error, file, errno);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setFileError(error, file, errno);
        return false;
    }
    return true;
}

bool AtomicFile::append(const QString& path, qint64 expectedSize, const QByteArray& bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        setFileError(error, file, errno);
        return false;
    }
    if (file.size() != expectedSize) {
        setError(error, QStringLiteral("“%1”已被改动").arg(path));
        return false;
    }
    if (!file.seek(expectedSize) || file.write(bytes) != bytes.size() || !file.flush() ||
        ::fdatasync(file.handle()) != 0) {
        const int failure = errno;
        // fdatasync tells only errno; Qt's device has no error then.
        if (file.error() == QFileDevice::NoError)
            setError(error, SystemErrorText::describe(failure));
        else
            setFileError(error, file, failure);
        file.resize(expectedSize);
        return false;
    }
    return true;
}

bool AtomicFile::createEmptyIfMissing(const QString& path, QString* error) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    const int failure = errno;
    if (QFileInfo(path).isFile())
        return true;
    setFileError(error, file, failure);
    return false;
}

bool AtomicFile::read(const QString& path, QByteArray* bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setFileError(error, file, errno);
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFile::NoError) {
        setFileError(error, file, errno);
        return false;
    }
    return true;
}

} // namespace yz
