#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct zip;
struct zip_source;

namespace yz::editor {

// Builds a deflated ZIP archive in memory with libzip.
class EwdZipWriter {
public:
    EwdZipWriter();
    ~EwdZipWriter();
    EwdZipWriter(const EwdZipWriter&) = delete;
    EwdZipWriter& operator=(const EwdZipWriter&) = delete;

    // Queues one entry; the bytes are shared, not copied. False once the
    // archive would exceed what the reader accepts, or libzip fails.
    bool add(const QString& name, const QByteArray& bytes);
    // The finished archive; empty on any failure.
    QByteArray finish();

private:
    zip_source* m_target = nullptr;
    zip* m_zip = nullptr;
    QList<QByteArray> m_pending; // libzip reads them only at close
    quint64 m_totalBytes = 0;
    bool m_ok = true;
};

} // namespace yz::editor
