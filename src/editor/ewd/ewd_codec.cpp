/*
 * Turns an EwdContent into .ewd bytes and back. write encodes the content through
 * EwdContentEncoder into an EwdZipWriter and, when a password or key is given, encrypts the
 * finished container with EwdCipher. read checks the bytes for the cipher's layout, decrypts if
 * needed, opens the ZIP and hands it to EwdContentDecoder. Cipher and decoder statuses become
 * codec statuses with a user message attached, and zero bytes read as a one-sheet empty document.
 */
#include "editor/ewd/ewd_codec.h"

#include "editor/ewd/ewd_cipher.h"
#include "editor/ewd/ewd_content_decoder.h"
#include "editor/ewd/ewd_content_encoder.h"
#include "editor/ewd/ewd_zip_reader.h"
#include "editor/ewd/ewd_zip_writer.h"

namespace yz::editor {

namespace {

// Ok maps to an empty string. Damaged breaks out of the switch into the shared final return, which
// also covers any value not named here.
QString messageFor(EwdCodec::Status status) {
    switch (status) {
    case EwdCodec::Status::Ok:
        return QString();
    case EwdCodec::Status::NeedsPassword:
        return QStringLiteral("该文档需要密码。");
    case EwdCodec::Status::WrongPassword:
        return QStringLiteral("密码错误，无法打开该文档。");
    case EwdCodec::Status::TooNew:
        return QStringLiteral("该文档由更新版本的砚舟创建，无法打开。");
    case EwdCodec::Status::Damaged:
        break;
    }
    return QStringLiteral("文件已损坏或不是砚舟文档。");
}

// Only status, protection and message are set, so the content stays default-constructed, with no
// sheets.
EwdCodec::ReadResult failed(EwdCodec::Status status, bool wasProtected) {
    EwdCodec::ReadResult result;
    result.status = status;
    result.wasProtected = wasProtected;
    result.message = messageFor(status);
    return result;
}

// Only reached for a non-Ok cipher status. Every result is marked protected because the bytes were
// recognised as encrypted. Ok and Damaged both fall through to Damaged.
EwdCodec::ReadResult fromCipher(EwdCipher::Status status) {
    switch (status) {
    case EwdCipher::Status::NeedsPassword:
        return failed(EwdCodec::Status::NeedsPassword, true);
    case EwdCipher::Status::WrongPassword:
        return failed(EwdCodec::Status::WrongPassword, true);
    case EwdCipher::Status::TooNew:
        return failed(EwdCodec::Status::TooNew, true);
    case EwdCipher::Status::OutOfMemory: {
        // The file may be fine; say what really stopped us.
        EwdCodec::ReadResult result = failed(EwdCodec::Status::Damaged, true);
        result.message = QStringLiteral("内存不足，无法打开该文档。");
        return result;
    }
    case EwdCipher::Status::Ok:
    case EwdCipher::Status::Damaged:
        break;
    }
    return failed(EwdCodec::Status::Damaged, true);
}

// Gives the editor one unnamed-text sheet, so a currentSheet of 0 indexes something.
EwdContent emptyDocument() {
    EwdContent content;
    content.sheets.append(EwdSheet{QStringLiteral("Sheet1"), QString()});
    return content;
}

} // namespace

// When the encoder fails, finish is never called and the result is empty. An empty container is
// passed straight through as a failure rather than encrypted.
QByteArray EwdCodec::write(const EwdContent& content, const QString& password, EwdEntryCache* cache) {
    EwdZipWriter zip(cache);
    if (!EwdContentEncoder(zip).encode(content))
        return {};
    const QByteArray container = zip.finish();
    if (container.isEmpty() || password.isEmpty())
        return container;
    return EwdCipher::encrypt(container, password);
}

// The key is checked before any encoding work. The plain container is built with an empty
// password, then encrypted with the already derived key, so the slow derivation is skipped.
QByteArray EwdCodec::write(const EwdContent& content, const EwdKey& key, EwdEntryCache* cache) {
    if (!key.isValid())
        return {};
    const QByteArray container = write(content, QString(), cache);
    return container.isEmpty() ? container : EwdCipher::encrypt(container, key);
}

// Decrypted bytes are held in a local container; unprotected input is read in place.
EwdCodec::ReadResult EwdCodec::read(const QByteArray& bytes, const QString& password) {
    if (bytes.isEmpty()) {
        ReadResult result;
        result.status = Status::Ok;
        result.content = emptyDocument();
        return result;
    }
    // Decided from the bytes alone, before any password is used.
    const bool wasProtected = EwdCipher::isEncrypted(bytes);
    QByteArray container;
    if (wasProtected) {
        EwdCipher::Decrypted decrypted = EwdCipher::decrypt(bytes, password);
        if (decrypted.status != EwdCipher::Status::Ok)
            return fromCipher(decrypted.status);
        container = std::move(decrypted.plain);
    }
    // A reference to either buffer, so unprotected input is never copied.
    const QByteArray& zipBytes = wasProtected ? container : bytes;
    EwdZipReader zip(zipBytes);
    // A file that decrypts correctly but is not a readable ZIP still reports wasProtected as true.
    if (!zip.isOpen())
        return failed(Status::Damaged, wasProtected);
    ReadResult result;
    result.wasProtected = wasProtected;
    // The decoder returns Ok, Damaged or TooNew, and messageFor gives an empty message for Ok.
    result.status = EwdContentDecoder(zip).decode(result.content);
    result.message = messageFor(result.status);
    return result;
}

bool EwdCodec::isProtected(const QByteArray& bytes) {
    return EwdCipher::isEncrypted(bytes);
}

} // namespace yz::editor
