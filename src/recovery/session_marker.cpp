/*
 * Marks a run as in progress with a file that holds its start time and process id, and removes
 * that file at the clean end.
 */
#include "session_marker.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace yz::recovery {

SessionMarker::SessionMarker(const DataDir& dir) : m_path(dir.inData(QStringLiteral("运行中.标记"))) {}

SessionMarker::LastRun SessionMarker::begin(const QDateTime& now) {
    LastRun last;
    // Any marker found means the last run never ended. started stays invalid when the file cannot
    // be read or its first line is not an ISO time with milliseconds.
    if (QFileInfo(m_path).isFile()) {
        last.unclean = true;
        QByteArray bytes;
        if (AtomicFile::read(m_path, &bytes))
            last.started =
                QDateTime::fromString(QString::fromUtf8(bytes.split('\n').value(0)), Qt::ISODateWithMs);
    }
    // What a later start needs to know: when this run began, and by whom.
    const QByteArray text = now.toString(Qt::ISODateWithMs).toUtf8() + '\n' +
                            QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // Overwrites the old marker, so the next start sees this run and not the one before it.
    AtomicFile::write(m_path, text);
    return last;
}

void SessionMarker::end() {
    QFile::remove(m_path);
}

} // namespace yz::recovery
