#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct zip;

namespace yz::editor {

// Reads entries of a ZIP archive held in memory, with every bound of
// EwdLimits enforced: a file from elsewhere never makes it decompress or
// allocate more than those limits, whatever its headers claim.
class EwdZipReader {
public:
    // `bytes` must outlive the reader; libzip reads it in place.
    explicit EwdZipReader(const QByteArray& bytes);
    ~EwdZipReader();
    EwdZipReader(const EwdZipReader&) = delete;
    EwdZipReader& operator=(const EwdZipReader&) = delete;

    // False for anything that is not a well-formed archive within bounds.
    bool isOpen() const { return m_zip != nullptr; }
    bool contains(const QString& name) const;
    // The whole entry; nullopt when it is missing, corrupt, disagrees with
    // its declared size or would exceed what is left of the budget.
    std::optional<QByteArray> read(const QString& name);

private:
    bool entriesWithinBounds();

    zip* m_zip = nullptr;
    quint64 m_budget;
};

} // namespace yz::editor
