/*
 * Opens an in-memory ZIP archive through libzip and refuses it as a whole in the constructor when
 * its entry count, declared sizes, compression or encryption fall outside the limits. Later reads
 * then fetch single entries by name. Each successful read charges its declared size to a budget
 * that starts at maxTotalBytes, so all reads together stay within it.
 */
#include "editor/ewd/ewd_zip_reader.h"

#include "editor/ewd/ewd_limits.h"

#include <zip.h>

namespace yz::editor {

namespace {
// Each zip_fread asks for at most this many bytes.
constexpr quint64 readStep = 256 * 1024;

zip_int64_t locate(zip_t* archive, const QString& name) {
    return zip_name_locate(archive, name.toUtf8().constData(), 0);
}
} // namespace

EwdZipReader::EwdZipReader(const QByteArray& bytes) : m_budget(EwdLimits::maxTotalBytes) {
    zip_error_t error;
    zip_error_init(&error);
    // Flag 0 tells libzip not to free the buffer, which is why the bytes must outlive the reader.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (source) {
        m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!m_zip)
            zip_source_free(source); // not taken over on failure
    }
    zip_error_fini(&error);
    // A bounds failure leaves isOpen() false, exactly like a malformed archive.
    if (m_zip && !entriesWithinBounds()) {
        zip_discard(m_zip);
        m_zip = nullptr;
    }
}

EwdZipReader::~EwdZipReader() {
    if (m_zip)
        zip_discard(m_zip);
}

// Checked before anything is read: a file that declares more than we would
// ever decompress, or methods we never write, is refused as a whole.
bool EwdZipReader::entriesWithinBounds() {
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    if (count < 0 || count > EwdLimits::maxEntries)
        return false;
    quint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) != 0)
            return false;
        const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        if ((st.valid & needed) != needed)
            return false;
        if (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE)
            return false;
        if (st.encryption_method != ZIP_EM_NONE)
            return false;
        // Subtracting rather than adding cannot overflow: with total at max minus 10, an entry of
        // 20 is refused.
        if (st.size > EwdLimits::maxTotalBytes - total)
            return false;
        total += st.size;
    }
    return true;
}

bool EwdZipReader::contains(const QString& name) const {
    return m_zip && locate(m_zip, name) >= 0;
}

std::optional<QByteArray> EwdZipReader::read(const QString& name) {
    if (!m_zip)
        return std::nullopt;
    const zip_int64_t index = locate(m_zip, name);
    if (index < 0)
        return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    const quint64 declared = st.size;
    // Checked before opening, so a refused entry costs no decompression.
    if (declared > m_budget)
        return std::nullopt;

    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        return std::nullopt;
    QByteArray out;
    // Only up to maxInitialReserve is allocated up front, so a false large size claims no memory
    // until data actually arrives.
    out.resize(qsizetype(qMin(declared, EwdLimits::maxInitialReserve)));
    quint64 got = 0;
    bool ok = true;
    for (;;) {
        if (got == quint64(out.size())) {
            if (got == declared) {
                // Everything declared has arrived; the entry must end here.
                // This last read also makes libzip check the CRC.
                char extra;
                ok = zip_fread(file, &extra, 1) == 0;
                break;
            }
            // Doubling is capped at the declared size: got 1 MiB of 3 MiB becomes 2 MiB, then 3
            // MiB.
            out.resize(qsizetype(qMin(declared, got * 2)));
        }
        const zip_int64_t n = zip_fread(file, out.data() + got, qMin(readStep, quint64(out.size()) - got));
        if (n <= 0) {
            // An entry ending short of its declared size fails.
            ok = n == 0 && got == declared;
            break;
        }
        got += quint64(n);
    }
    if (zip_fclose(file) != 0)
        ok = false;
    if (!ok)
        return std::nullopt;
    // Only a complete, verified read uses up budget.
    m_budget -= declared;
    return out;
}

} // namespace yz::editor
