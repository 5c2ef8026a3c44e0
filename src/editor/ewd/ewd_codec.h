#pragma once

#include "editor/ewd/ewd_content.h"
#include "editor/ewd/ewd_key.h"

#include <QByteArray>
#include <QString>

namespace yz::editor {

class EwdEntryCache;

// The .ewd file format: a versioned ZIP container (manifest, one rich-text
// part per sheet, objects, revisions, embedded pictures). A protected file is
// the whole container encrypted with a key derived from the password; the
// password itself is never stored. 0 bytes read as an empty document.
class EwdCodec {
public:
    enum class Status {
        Ok,
        NeedsPassword, // the file is protected and no password was given
        WrongPassword, // the password does not open it
        Damaged,       // not a .ewd, truncated, tampered or malformed
        TooNew,        // a format version this program does not know
    };

    struct ReadResult {
        Status status = Status::Damaged;
        EwdContent content;
        bool wasProtected = false;
        QString message; // Chinese text for the user when status is not Ok
    };

    // An empty password writes an unprotected file. A written document is
    // never empty, so an empty result means the write failed (too large to
    // read back, out of memory) and must not be saved as the document.
    // A cache (one per document) lets a save compress only what changed
    // since the last one.
    static QByteArray write(const EwdContent& content, const QString& password = QString(),
                            EwdEntryCache* cache = nullptr);
    // A protected file with a key derived once from the password
    // (EwdKey::derive): saves skip the deliberately slow derivation.
    static QByteArray write(const EwdContent& content, const EwdKey& key, EwdEntryCache* cache = nullptr);
    static ReadResult read(const QByteArray& bytes, const QString& password = QString());
    static bool isProtected(const QByteArray& bytes);
};

} // namespace yz::editor
