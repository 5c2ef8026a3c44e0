#include "partial_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace yz::transfer {

QString PartialFiles::templateFor(const QString& target) {
    return target + QStringLiteral(".XXXXXX.part");
}

bool PartialFiles::hold(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

int PartialFiles::removeLeftovers(const QString& target) {
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    // QTemporaryFile puts six characters for the X's; libzip adds its own suffix while it closes.
    const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(info.fileName()) +
                                     QStringLiteral("\\.[^./]{6}\\.part(\\.[^./]+)?$"));
    int removed = 0;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Someone writing it holds the lock: theirs to finish.
        if (hold(fd) && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace yz::transfer
