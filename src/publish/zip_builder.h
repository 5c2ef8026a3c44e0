#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct zip;
struct zip_source;

namespace yz::publish {

// A ZIP archive built in memory with libzip, entries in the order added,
// each deflated or stored as asked (an EPUB's "mimetype" must be stored).
class ZipBuilder {
public:
    ZipBuilder();
    ~ZipBuilder();
    ZipBuilder(const ZipBuilder&) = delete;
    ZipBuilder& operator=(const ZipBuilder&) = delete;

    bool add(const QString& name, const QByteArray& bytes, bool stored = false);
    // The archive; empty on any failure.
    QByteArray finish();

private:
    zip_source* m_target = nullptr;
    zip* m_zip = nullptr;
    QList<QByteArray> m_pending; // libzip reads them only at close
    bool m_ok = true;
};

} // namespace yz::publish
