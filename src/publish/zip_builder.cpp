/*
 * Builds a ZIP archive entirely in memory with libzip. The constructor opens an archive over an
 * empty, growable buffer source, and add() registers each entry from a byte array held in
 * m_pending until the close. finish() closes the archive, which writes it into that buffer source,
 * and then reads the buffer back as one QByteArray. Once any step fails, m_ok stays false: add()
 * refuses further entries and finish() gives an empty array. finish() ends the builder, because
 * the archive handle is gone after it.
 */
#include "zip_builder.h"

#include <zip.h>

namespace yz::publish {

ZipBuilder::ZipBuilder() {
    zip_error_t error;
    zip_error_init(&error);
    m_target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m_target) {
        m_zip = zip_open_from_source(m_target, ZIP_TRUNCATE, &error);
        if (m_zip)
            zip_source_keep(m_target); // survives zip_close so it can be read back
    }
    zip_error_fini(&error);
    m_ok = m_zip != nullptr;
}

ZipBuilder::~ZipBuilder() {
    if (m_zip)
        zip_discard(m_zip);
    if (m_target)
        zip_source_free(m_target);
}

bool ZipBuilder::add(const QString& name, const QByteArray& bytes, bool stored) {
    if (!m_ok)
        return false;
    m_pending.append(bytes);
    const QByteArray& kept = m_pending.constLast();
    zip_source_t* source = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source)
        return m_ok = false;
    const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return m_ok = false;
    }
    // Level 1: a book of 2,000 chapters must export in a moment; the
    // archive is a few per cent larger.
    if (zip_set_file_compression(m_zip, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 stored ? 0 : 1) != 0)
        m_ok = false;
    return m_ok;
}

QByteArray ZipBuilder::finish() {
    if (!m_ok || !m_zip)
        return {};
    if (zip_close(m_zip) != 0)
        return {};
    // zip_close has already freed the archive, so the pointer is cleared to keep the destructor
    // from discarding it a second time.
    m_zip = nullptr;
    m_pending.clear();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(m_target, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(m_target) != 0)
        return {};
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_source_read(m_target, out.data(), st.size);
    zip_source_close(m_target);
    if (got != zip_int64_t(st.size))
        return {};
    return out;
}

} // namespace yz::publish
