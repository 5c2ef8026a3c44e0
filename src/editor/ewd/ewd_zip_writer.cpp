#include "editor/ewd/ewd_zip_writer.h"

#include "editor/ewd/ewd_limits.h"

#include <zip.h>

namespace yz::editor {

namespace {
// Entries carry a fixed time so the same content always gives the same bytes.
constexpr time_t fixedEntryTime = 1262304000; // 2010-01-01
// On a long sheet of Chinese text the default level 6 takes over twice as
// long as level 1 for about 3 per cent less size; chapters are saved every
// few seconds, so speed wins.
constexpr zip_uint32_t deflateLevel = 1;
} // namespace

EwdZipWriter::EwdZipWriter() {
    zip_error_t error;
    zip_error_init(&error);
    m_target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m_target) {
        m_zip = zip_open_from_source(m_target, ZIP_TRUNCATE, &error);
        if (m_zip)
            zip_source_keep(m_target); // survives zip_close so we can read it back
    }
    zip_error_fini(&error);
    m_ok = m_zip != nullptr;
}

EwdZipWriter::~EwdZipWriter() {
    if (m_zip)
        zip_discard(m_zip);
    if (m_target)
        zip_source_free(m_target);
}

bool EwdZipWriter::add(const QString& name, const QByteArray& bytes) {
    if (!m_ok)
        return false;
    m_totalBytes += quint64(bytes.size());
    if (m_pending.size() >= EwdLimits::maxEntries || m_totalBytes > EwdLimits::maxTotalBytes) {
        m_ok = false;
        return false;
    }
    m_pending.append(bytes);
    const QByteArray& kept = m_pending.constLast();
    zip_source_t* source = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source) {
        m_ok = false;
        return false;
    }
    const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        m_ok = false;
        return false;
    }
    if (zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, deflateLevel) != 0 ||
        zip_file_set_mtime(m_zip, zip_uint64_t(index), fixedEntryTime, 0) != 0)
        m_ok = false;
    return m_ok;
}

QByteArray EwdZipWriter::finish() {
    if (!m_ok || !m_zip)
        return {};
    const int closed = zip_close(m_zip);
    if (closed != 0)
        return {}; // m_zip stays for the destructor to discard
    m_zip = nullptr;
    m_pending.clear();

    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(m_target, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(m_target) != 0)
        return {};
    out.resize(qsizetype(st.size));
    const zip_int64_t got = zip_source_read(m_target, out.data(), st.size);
    zip_source_close(m_target);
    if (got != zip_int64_t(st.size))
        return {};
    return out;
}

} // namespace yz::editor
