#include "document_home.h"

#include "backup_names.h"

#include "platform/clock.h"
#include "platform/log_categories.h"

#include <QDir>
#include <QFileInfo>

namespace yz::chapter {

DocumentHome::DocumentHome(const DataDir& dir, const Clock* clock)
    : m_dir(dir), m_clock(clock), m_previous(LastDocument::read(dir)) {
    // The record is written again only once the document has another home.
    m_recorded = m_previous;
}

ChapterTarget DocumentHome::target(const WorkingChapter::ChapterTarget& selection, const QString& chapterName,
                                   bool hasContent) const {
    ChapterTarget target;
    const QString autoBackup =
        DataDir::join(m_dir.backups(), BackupNames::fileName(CopyKind::Automatic, chapterName, {}));
    switch (m_owner.state()) {
    case ChapterOwner::State::Owned: {
        // A draft moves into the chapter a selected volume names while that
        // file does not exist yet (its 默认章节), as text of no file would.
        if (m_owner.kind() == ChapterOwner::Kind::Draft &&
            selection.status == WorkingChapter::ChapterTarget::Status::Save &&
            !QFileInfo::exists(selection.path) && !QFileInfo(selection.path).isSymLink()) {
            target.path = selection.path;
            target.status = ChapterTarget::Status::Write;
            target.adopt = true;
            return target;
        }
        target.path = m_owner.path();
        const QString folder = QFileInfo(target.path).absolutePath();
        if (DataDir::exists(folder)) {
            target.status = ChapterTarget::Status::Write;
        } else {
            target.notice = QStringLiteral("未写入章节文件 %1：它所在的文件夹已不存在。文字保存在 %2")
                                .arg(target.path, autoBackup);
        }
        return target;
    }
    case ChapterOwner::State::Deleted:
        target.notice =
            QStringLiteral("章节“%1”已在目录中删除，不再写入。文字保存在 %2").arg(chapterName, autoBackup);
        return target;
    case ChapterOwner::State::None:
        break;
    }
    // A document of no chapter goes only into a chapter file that does not
    // exist yet (a volume's 默认章节): any existing file belongs to a document
    // of its own. Text that finds no chapter is kept in a draft of its own.
    target.path = selection.path;
    switch (selection.status) {
    case WorkingChapter::ChapterTarget::Status::BadName:
        target.status = ChapterTarget::Status::BadName;
        return target;
    case WorkingChapter::ChapterTarget::Status::Skip:
        break;
    case WorkingChapter::ChapterTarget::Status::Save:
        if (!QFileInfo::exists(target.path)) {
            target.status = ChapterTarget::Status::Write;
            target.adopt = true;
            return target;
        }
        break;
    }
    if (!hasContent) {
        target.path.clear();
        return target; // nothing to keep yet
    }
    target.path = newDraftPath();
    if (target.path.isEmpty()) {
        target.notice =
            QStringLiteral("无法新建草稿文件夹 %1。文字保存在 %2").arg(m_dir.drafts(), autoBackup);
        return target;
    }
    target.status = ChapterTarget::Status::Write;
    target.adopt = true;
    target.kind = ChapterOwner::Kind::Draft;
    return target;
}

QString DocumentHome::newDraftPath() const {
    if (!QDir().mkpath(m_dir.drafts()))
        return QString();
    const QString stem =
        DataDir::join(m_dir.drafts(), BackupNames::timeText(m_clock->now()) + QStringLiteral("草稿"));
    QString path = stem + QStringLiteral(".ewd");
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = stem + QStringLiteral("-%1.ewd").arg(n);
    return path;
}

void DocumentHome::record() {
    LastDocument::Kind kind = LastDocument::Kind::None;
    if (m_owner.isOwned()) {
        switch (m_owner.kind()) {
        case ChapterOwner::Kind::Chapter:
            kind = LastDocument::Kind::Chapter;
            break;
        case ChapterOwner::Kind::File:
            kind = LastDocument::Kind::File;
            break;
        case ChapterOwner::Kind::Draft:
            kind = LastDocument::Kind::Draft;
            break;
        }
    }
    const LastDocument record = LastDocument::of(m_dir, kind, m_owner.isOwned() ? m_owner.path() : QString());
    if (record == m_recorded)
        return;
    QString error;
    if (record.write(m_dir, &error))
        m_recorded = record;
    else
        qCWarning(lcSave).noquote() << "没能记下当前文档：" << error;
}

} // namespace yz::chapter
