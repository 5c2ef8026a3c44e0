#include "embedded_program.h"

#include "platform/atomic_file.h"

#include <QFile>

// The resource lives in a static library: it is registered on first use.
static void registerProgramResource() {
    Q_INIT_RESOURCE(ftpd_program);
}

namespace yz::ftpd {

QByteArray EmbeddedProgram::bytes() {
    static const bool registered = (registerProgramResource(), true);
    Q_UNUSED(registered);
    QFile resource(QStringLiteral(":/ftpd/server"));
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
    return AtomicFile::write(path, program, error,
                             P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::ExeGroup |
                                 P::ReadOther | P::ExeOther);
}

} // namespace yz::ftpd
