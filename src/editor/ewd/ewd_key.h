#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace yz::editor {

// A key derived from a document password with Argon2id, with the salt and
// cost it was derived with. Deriving takes a tenth of a second and 64 MiB on
// purpose; a protected chapter is saved on every status refresh and backup,
// so the editor derives the key once per password and saves with it. Every
// file still gets its own random stream header, so no two files share a
// nonce. Copies share the secret, which is wiped when the last one goes.
class EwdKey {
public:
    struct Cost {
        quint64 opsLimit;
        quint64 memLimit;
    };
    // libsodium's interactive Argon2id costs: what new files use.
    static Cost defaultCost();

    EwdKey() = default;
    // A fresh random salt; an invalid key when libsodium fails (out of memory).
    static EwdKey derive(const QString& password, Cost cost = defaultCost());
    // With a salt and cost read from a file.
    static EwdKey derive(const QString& password, const QByteArray& salt, Cost cost);

    bool isValid() const { return m_secret != nullptr; }
    const QByteArray& salt() const { return m_salt; }
    Cost cost() const { return m_cost; }
    const unsigned char* bytes() const;

private:
    struct Secret;
    std::shared_ptr<const Secret> m_secret;
    QByteArray m_salt;
    Cost m_cost{0, 0};
};

} // namespace yz::editor
