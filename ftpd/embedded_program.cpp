/*
 * Carries the server executable as a Qt resource and installs it into place. bytes() loads the
 * resource, and writeTo() writes it atomically with its run bits. generationOf() reads which build
 * of ours a program is from its bytes alone. install() combines these to write a missing program,
 * replace an older build of ours, or leave the file on disk untouched.
 */
#include "embedded_program.h"

#include "platform/atomic_file.h"
#include "program_generation.h"

#include <QFile>
#include <QFileInfo>

// The resource lives in a static library: it is registered on first use.
static void registerProgramResource() {
    Q_INIT_RESOURCE(ftpd_program);
}

namespace yz::ftpd {

QByteArray EmbeddedProgram::bytes() {
    // The function-local static runs the registration once, on the first call; the comma
    // expression yields true so the flag can be const.
    static const bool registered = (registerProgramResource(), true);
    Q_UNUSED(registered);
    QFile resource(QStringLiteral(":/ftpd/server"));
    // A resource that cannot be opened gives an empty array, which writeTo reports as the program
    // being missing.
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

bool EmbeddedProgram::writeTo(const QString& path, QString* error) {
    const QByteArray program = bytes();
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("程序中缺少FTP本地服务器");
        return false;
    }
    using P = QFileDevice::Permission;
    // The permissions are rwxr-xr-x: the owner may read, write and run it, and group and others
    // may read and run it.
    return AtomicFile::write(path, program, error,
                             P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::ExeGroup |
                                 P::ReadOther | P::ExeOther);
}

int EmbeddedProgram::generationOf(const QByteArray& program) {
    static const QByteArray prefix(YZ_FTPD_MARK_PREFIX);
    const qsizetype at = program.indexOf(prefix);
    if (at >= 0) {
        const qsizetype end = program.indexOf(';', at);
        bool number = false;
        // The mark is the prefix followed by digits up to the next ';'. For example, the prefix
        // then "7;" gives 7, while no ';', non-digits, zero or a negative number all give 0, so
        // the file counts as foreign.
        const int generation =
            end > at ? program.mid(at + prefix.size(), end - at - prefix.size()).toInt(&number) : 0;
        return number && generation > 0 ? generation : 0;
    }
    // The builds before the mark: their greeting, as Qt keeps a string literal (UTF-16).
    const QString greeting = QStringLiteral("FTP本地服务器已就绪");
    // Two bytes per UTF-16 code unit, in the host's byte order, as they lie in the executable.
    const QByteArray greetingBytes(reinterpret_cast<const char*>(greeting.utf16()), greeting.size() * 2);
    return program.contains(greetingBytes) ? 1 : 0;
}

EmbeddedProgram::Installed EmbeddedProgram::install(const QString& path,
                                                    const std::function<bool(const QString&)>& isRunning,
                                                    QString* error) {
    const QFileInfo info(path);
    // A dangling symlink does not exist() but is a link; it is not written through and ends as
    // Foreign below.
    if (!info.exists() && !info.isSymLink())
        return writeTo(path, error) ? Installed::Written : Installed::Failed;
    QByteArray present;
    // A folder, a dangling link or an unreadable file is left alone as Foreign.
    if (!info.isFile() || !AtomicFile::read(path, &present, error))
        return Installed::Foreign;
    const int generation = generationOf(present);
    if (generation == 0)
        return Installed::Foreign; // the author's own choice of program
    if (generation >= YZ_FTPD_GENERATION)
        return Installed::Kept;
    // A running server keeps its file; the update waits for a start-up without it.
    if (isRunning && isRunning(info.absoluteFilePath()))
        return Installed::Running;
    return writeTo(path, error) ? Installed::Updated : Installed::Failed;
}

} // namespace yz::ftpd
