#pragma once

#include <QString>

namespace yz::editor {

struct EwdContent;
class EwdZipWriter;

// Lays an EwdContent out as the entries of a .ewd container: manifest.json
// (format, version, sheets and their parts, current sheet, page, header,
// footer, revision mode), sheets/N.html (or N.txt for an unformatted sheet),
// objects.json, revisions.json and one media/N.bin per picture or other
// byte array.
class EwdContentEncoder {
public:
    explicit EwdContentEncoder(EwdZipWriter& zip);
    // False when the writer refused an entry (too large, libzip failure).
    bool encode(const EwdContent& content);

private:
    QString storeBytes(const QByteArray& bytes);

    EwdZipWriter& m_zip;
    int m_mediaCount = 0;
    bool m_ok = true;
};

} // namespace yz::editor
