/*
 * Writes each embedded file's copy into its own numbered subfolder of one temporary folder, which
 * is made on the first write and removed when the TemporaryCopies object is destroyed. write()
 * returns the full path, or an empty string with the error filled in.
 */
#include "editor/objects/temporary_copies.h"

#include "platform/atomic_file.h"

#include <QDir>

namespace yz::editor {

TemporaryCopies::TemporaryCopies() = default;
TemporaryCopies::~TemporaryCopies() = default;

QString TemporaryCopies::write(const QString& fileName, const QByteArray& bytes, QString* error) {
    // Made on first use: most documents never open an embedded file.
    if (!m_folder) {
        m_folder =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/yanzhou-embedded-XXXXXX"));
        if (!m_folder->isValid()) {
            if (error)
                *error = m_folder->errorString();
            // Dropped on failure so the next write tries to make the folder again.
            m_folder.reset();
            return QString();
        }
    }
    // The counter only grows, even after a failed write, so each copy gets a fresh subfolder 1, 2,
    // 3 and so on.
    const QString folder = m_folder->filePath(QString::number(++m_count));
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法创建临时文件夹。");
        return QString();
    }
    const QString path = QDir(folder).filePath(fileName);
    if (!AtomicFile::write(path, bytes, error))
        return QString();
    return path;
}

} // namespace yz::editor
