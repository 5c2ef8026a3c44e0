/*
 * Opens .ewd files into the EditorDocument and writes it back out, reporting each failure either
 * through the prompter's warning box or through an error string. bytes() caches the last encoded
 * content, key and compression entries, so unchanged content is not encoded again. write()
 * remembers the size, time and encoding generation of each file it wrote, so a file that still
 * holds those bytes is left untouched. saveToPath and open alone change the document's path and
 * modified flag; writeCopy and bytes never do.
 */
#include "editor/document_files.h"

#include "editor/editor_document.h"
#include "editor/ewd/ewd_codec.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

#include <QFileInfo>

namespace yz::editor {

DocumentFiles::DocumentFiles(EditorDocument* document, Prompter* prompter)
    : m_document(document), m_prompter(prompter) {}

// Always a single OK box with the program name as its caption, so every failure message looks the
// same.
void DocumentFiles::warn(const QString& text) const {
    MessageRequest request;
    request.text = text;
    request.caption = m_programName;
    request.icon = MessageIcon::Warning;
    request.buttons = MessageButtons::Ok;
    m_prompter->message(request);
}

bool DocumentFiles::open(const QString& fileName, const QString& password, bool showOpenDialog,
                         bool showPasswordDialog) {
    QString path = fileName;
    // An empty name without showOpenDialog, a cancelled dialog or an empty choice all return false
    // without a warning.
    if (path.isEmpty()) {
        if (!showOpenDialog)
            return false;
        FileDialogRequest request;
        request.kind = FileDialogRequest::Kind::Open;
        request.title = QStringLiteral("打开");
        request.filter = openFilter();
        request.defaultSuffix = QStringLiteral("ewd");
        const std::optional<QString> chosen = m_prompter->chooseFile(request);
        if (!chosen || chosen->isEmpty())
            return false;
        path = *chosen;
    }

    QByteArray bytes;
    QString error;
    // A directory is refused up front, and a missing file is told apart from an unreadable one so
    // the warning names the real cause.
    if (QFileInfo(path).isDir() || !AtomicFile::read(path, &bytes, &error)) {
        if (!QFileInfo::exists(path))
            warn(QStringLiteral("文件“%1”不存在。").arg(path));
        else
            warn(QStringLiteral("无法读取文件“%1”。%2").arg(path, error));
        return false;
    }

    QString usedPassword = password;
    EwdCodec::ReadResult result = EwdCodec::read(bytes, usedPassword);
    // The author is asked for a password once, and only when none fitted. A wrong password passed
    // in gives WrongPassword and is not asked again; cancelling the prompt returns false without a
    // warning.
    if (result.status == EwdCodec::Status::NeedsPassword && showPasswordDialog) {
        InputRequest request;
        request.prompt = QStringLiteral("文档“%1”有密码保护，请输入密码：").arg(QFileInfo(path).fileName());
        request.title = QStringLiteral("密码");
        request.password = true;
        const std::optional<QString> typed = m_prompter->input(request);
        if (!typed)
            return false;
        usedPassword = *typed;
        result = EwdCodec::read(bytes, usedPassword);
    }
    if (result.status != EwdCodec::Status::Ok) {
        QString text = result.message;
        // The codec's own message is preferred; the fixed texts cover only statuses it left
        // unexplained.
        if (text.isEmpty()) {
            switch (result.status) {
            case EwdCodec::Status::NeedsPassword:
                text = QStringLiteral("文档有密码保护，需要密码才能打开。");
                break;
            case EwdCodec::Status::WrongPassword:
                text = QStringLiteral("密码不正确，无法打开文档。");
                break;
            case EwdCodec::Status::TooNew:
                text = QStringLiteral("文档由更新版本的砚舟写成，无法打开。");
                break;
            default:
                text = QStringLiteral("文档已损坏或不是砚舟文档。");
                break;
            }
        }
        warn(QStringLiteral("无法打开“%1”：%2").arg(path, text));
        return false;
    }

    // The document changes only after the file has decoded, so every failure above leaves it
    // untouched. The modified flag is cleared last, after load and setPath have made their
    // changes.
    m_document->load(result.content);
    m_document->setPassword(result.wasProtected ? usedPassword : QString());
    m_document->setPath(path);
    m_document->setModified(false);
    return true;
}

void DocumentFiles::newDocument() {
    QString noPassword;
    // Decoding zero bytes gives the same content a 0-byte file opens as, so a new document and an
    // empty file start alike.
    m_document->load(EwdCodec::read(QByteArray(), noPassword).content);
    m_document->setPassword(QString());
    m_document->setPath(QString());
    m_document->setModified(false);
}

QByteArray DocumentFiles::bytes(QString* errorOut) {
    EwdContent content = m_document->toContent();
    const QString password = m_document->password();
    // The key is derived again when the password changes or has no valid key yet. Dropping
    // m_lastBytes then forces the content to be encoded again with the new key.
    if (password != m_lastPassword || (!password.isEmpty() && !m_key.isValid())) {
        // Deriving the key is slow on purpose; a protected chapter is saved at
        // every refresh, so the key is derived once per password.
        m_key = password.isEmpty() ? EwdKey() : EwdKey::derive(password);
        m_lastBytes.clear();
    }
    // Example: the first call encodes and sets generation 1; a second call with equal content and
    // password returns the cached bytes, and the generation stays 1.
    if (m_lastBytes.isEmpty() || content != m_lastContent || password != m_lastPassword) {
        m_lastBytes = password.isEmpty() ? EwdCodec::write(content, QString(), &m_entries)
                                         : EwdCodec::write(content, m_key, &m_entries);
        m_lastContent = std::move(content);
        m_lastPassword = password;
        // Each new encoding gets a new generation, so every Written record from an older encoding
        // stops matching in stillHolds.
        ++m_generation;
    }
    if (m_lastBytes.isEmpty() && errorOut)
        *errorOut = QStringLiteral("无法生成文档内容。");
    return m_lastBytes;
}

// A file counts as unchanged only if it is a regular file, not a symlink, its entry has the
// current generation, and its size and modification time match what was recorded after the write.
bool DocumentFiles::stillHolds(const QString& path) const {
    const auto it = m_written.constFind(path);
    if (it == m_written.cend() || it->generation != m_generation)
        return false;
    const QFileInfo file(path);
    return file.isFile() && !file.isSymLink() && file.size() == it->size &&
           file.lastModified() == it->modified;
}

bool DocumentFiles::write(const QString& path, QString* errorOut) {
    // Reset first, so a failure never leaves true from an earlier call.
    m_lastWriteUnchanged = false;
    QString error;
    const QByteArray bytes = this->bytes(&error);
    if (!bytes.isEmpty()) {
        // A file that still holds exactly what this editor wrote there is
        // left alone: the refresh would otherwise rewrite every chapter
        // every few seconds while nothing changes.
        if (stillHolds(path)) {
            m_lastWriteUnchanged = true;
            return true;
        }
        if (AtomicFile::write(path, bytes, &error)) {
            const QFileInfo file(path);
            // The record is emptied once it grows past 256 paths; the cost is at most one rewrite
            // per forgotten path.
            if (m_written.size() > 256) // timed copies each have a name of their own
                m_written.clear();
            m_written.insert(path, {m_generation, file.size(), file.lastModified()});
            return true;
        }
    }
    // After any failure the path's record is dropped, so the next write cannot skip a file left in
    // an unknown state. An empty encoding lands here with the error text from bytes().
    m_written.remove(path);
    const QString text = QStringLiteral("无法保存文件“%1”：%2").arg(path, error);
    if (errorOut)
        *errorOut = text;
    else
        warn(text);
    return false;
}

bool DocumentFiles::saveToPath(const QString& path, QString* errorOut) {
    QString target = path;
    if (target.isEmpty()) {
        FileDialogRequest request;
        request.kind = FileDialogRequest::Kind::Save;
        request.title = QStringLiteral("另存为");
        request.filter = fileFilter();
        request.defaultSuffix = QStringLiteral("ewd");
        request.fileName = m_document->path();
        const std::optional<QString> chosen = m_prompter->chooseFile(request);
        if (!chosen || chosen->isEmpty())
            return false;
        target = *chosen;
    }
    if (!write(target, errorOut))
        return false;
    // Path and modified flag change only after the write succeeded, including a write skipped as
    // unchanged.
    m_document->setPath(target);
    m_document->setModified(false);
    return true;
}

bool DocumentFiles::writeCopy(const QString& path, QString* errorOut) {
    // Unlike saveToPath, an empty path never opens a file dialog; it is reported as an error.
    if (path.isEmpty()) {
        const QString text = QStringLiteral("没有指定要写入的文件名。");
        if (errorOut)
            *errorOut = text;
        else
            warn(text);
        return false;
    }
    return write(path, errorOut);
}

} // namespace yz::editor
