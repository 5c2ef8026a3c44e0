#include "verified_download.h"

#include "partial_files.h"
#include "platform/system_error_text.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace yz::transfer {

namespace {
// libcurl hands a download over 16 KB at a time; gathered into large blocks
// it reaches the file in far fewer system calls.
constexpr qsizetype BlockSize = 1 << 20;
} // namespace

VerifiedDownload::VerifiedDownload(const QString& target)
    : m_target(target), m_file(PartialFiles::templateFor(target)) {}

bool VerifiedDownload::open() {
    // What a download killed half-way left behind.
    PartialFiles::removeLeftovers(m_target);
    if (!m_file.open())
        return false;
    PartialFiles::hold(m_file.handle());
    m_block.reserve(BlockSize + (64 << 10));
    return true;
}

bool VerifiedDownload::flushBlock() {
    const bool written = m_block.isEmpty() || m_file.write(m_block) == m_block.size();
    m_block.resize(0); // keeps the capacity
    return written;
}

bool VerifiedDownload::append(const char* data, qint64 size) {
    m_block.append(data, static_cast<qsizetype>(size));
    return m_block.size() < BlockSize || flushBlock();
}

QString VerifiedDownload::commit(const std::function<QString(const QString& path)>& check, bool* localFault) {
    *localFault = true;
    // On disk before it is looked at and before it takes the old file's place.
    if (!flushBlock() || !m_file.flush() || ::fsync(m_file.handle()) != 0) {
        const int failure = errno;
        return m_file.error() == QFileDevice::NoError
                   ? SystemErrorText::describe(failure)
                   : SystemErrorText::fromText(m_file.errorString(), failure);
    }
    if (check) {
        if (const QString why = check(m_file.fileName()); !why.isEmpty()) {
            *localFault = false;
            return why;
        }
    }
    m_file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(),
                    QFile::encodeName(m_target).constData()) != 0)
        return SystemErrorText::ofErrno();
    m_file.setAutoRemove(false);
    // The new name on disk too, before the download is reported done.
    const int folder = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

} // namespace yz::transfer
