#include "copy_writer.h"

#include "backup_names.h"
#include "file_name_rule.h"

#include "editor/document_editor.h"
#include "platform/clock.h"
#include "platform/log_categories.h"
#include "platform/prompter.h"

#include <QScopedValueRollback>

namespace yz::chapter {

CopyWriter::CopyWriter(const DataDir& dir, editor::DocumentEditor* editor, Prompter* prompter,
                       const Clock* clock, PromptState* prompts, QObject* parent)
    : QObject(parent), m_dir(dir), m_editor(editor), m_prompter(prompter), m_clock(clock),
      m_prompts(prompts) {}

QString CopyWriter::saveBackup(CopyKind kind, const QString& chapter) {
    const QString name = BackupNames::fileName(kind, chapter, m_clock->now());
    const QString path = DataDir::join(m_dir.backups(), name);
    if (!FileNameRule::isSingleName(name)) {
        reportFailure(kind, path, QStringLiteral("章节名中含有不能用在文件名里的字符"));
        return QString();
    }
    return saveTo(kind, path) ? path : QString();
}

bool CopyWriter::saveTo(CopyKind kind, const QString& path) {
    if (!m_editor)
        return false;
    QString error;
    // The editor stays silent when given errorOut: its own message box would
    // take the focus, and the focus coming back would save and fail again.
    if (m_editor->saveToPath(path, &error)) {
        if (!m_editor->lastWriteUnchanged())
            qCDebug(lcSave).noquote() << copyKindLabel(kind) << "已写入" << path;
        reportSuccess(kind);
        return true;
    }
    reportFailure(kind, path, error);
    return false;
}

bool CopyWriter::writeChapter(const ChapterTarget& target, bool copyOfBackup, QString* error) {
    setNotice(target.notice);
    QString why;
    bool written = false;
    switch (target.status) {
    case ChapterTarget::Status::Write:
        written =
            copyOfBackup ? m_editor->writeCopy(target.path, &why) : m_editor->saveToPath(target.path, &why);
        if (written) {
            if (!m_editor->lastWriteUnchanged())
                qCInfo(lcSave).noquote() << "章节文件已写入" << target.path;
            reportSuccess(CopyKind::Chapter);
        } else {
            reportFailure(CopyKind::Chapter, target.path, why);
        }
        break;
    case ChapterTarget::Status::BadName:
        why = QStringLiteral("名称中含有不能用在文件名里的字符");
        reportFailure(CopyKind::Chapter, target.path, why);
        break;
    case ChapterTarget::Status::Skip:
        // Left alone on purpose: no failure; the notice says where the text is.
        why = target.notice;
        reportSuccess(CopyKind::Chapter);
        break;
    }
    if (error)
        *error = why;
    publishState();
    return written;
}

void CopyWriter::reportSuccess(CopyKind kind) {
    m_health.succeeded(copyKindLabel(kind));
    // The backup copies share one folder: once one of them is written again,
    // the trouble of the others is over too (a name that is too long for one
    // of them shows again at its next attempt).
    if (kind != CopyKind::Chapter)
        for (int k = int(CopyKind::Automatic); k < copyKindCount; ++k)
            m_health.succeeded(copyKindLabel(CopyKind(k)));
    publishState();
}

void CopyWriter::reportFailure(CopyKind kind, const QString& path, const QString& error) {
    qCWarning(lcSave).noquote() << copyKindLabel(kind) << "保存失败" << path << "—" << error;
    m_health.failed(copyKindLabel(kind), error);
    publishState();
    if (kind == CopyKind::Manual) {
        // The author asked for this copy and waits for an answer, every time.
        MessageRequest request;
        request.text = QStringLiteral("手动保存失败：%1\n原因：%2\n文字仍在编辑器中。")
                           .arg(path, SaveHealth::plainReason(error));
        request.icon = MessageIcon::Warning;
        const QScopedValueRollback<bool> prompting(m_prompts->inPrompt, true);
        m_prompter->message(request);
    }
}

void CopyWriter::reportOtherFailure(const QString& label, const QString& error) {
    m_health.failed(label, error);
    publishState();
}

void CopyWriter::setNotice(const QString& text) {
    m_health.setNotice(text);
}

void CopyWriter::publishState() {
    const QString text = m_health.text();
    if (text == m_publishedState)
        return;
    m_publishedState = text;
    Q_EMIT saveStateChanged(text);
}

} // namespace yz::chapter
