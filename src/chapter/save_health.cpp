/*
 * Keeps the kinds of copy whose last save failed, each with a reason put into plain words by
 * plainReason, plus one notice, and joins them into the status text. Callers report each save
 * attempt by label. failed returns true only when the label was not already listed, so a trouble
 * can be reported once per episode.
 */
#include "save_health.h"

#include <QStringList>
#include <array>

namespace yz::chapter {

// A repeated failure of a listed label only replaces its reason and keeps its place in the list.
bool SaveHealth::failed(const QString& label, const QString& error) {
    const QString reason = plainReason(error);
    for (Failure& failure : m_failures) {
        if (failure.label == label) {
            failure.reason = reason;
            return false;
        }
    }
    m_failures.append({label, reason});
    return true;
}

void SaveHealth::succeeded(const QString& label) {
    // A label that is not listed leaves the list unchanged.
    m_failures.removeIf([&label](const Failure& failure) { return failure.label == label; });
}

QString SaveHealth::text() const {
    QStringList parts;
    if (!m_failures.isEmpty()) {
        QStringList labels;
        QStringList reasons;
        for (const Failure& failure : m_failures) {
            labels << failure.label;
            // Reasons are listed once each: two labels failing on a full disk give both labels
            // followed by one reason.
            if (!reasons.contains(failure.reason))
                reasons << failure.reason;
        }
        parts << QStringLiteral("保存失败：%1 — %2")
                     .arg(labels.join(QStringLiteral("、")), reasons.join(QStringLiteral("；")));
    }
    if (!m_notice.isEmpty())
        parts << m_notice;
    return parts.join(QStringLiteral("　｜　"));
}

QString SaveHealth::plainReason(const QString& error) {
    // The system's own texts, in English or (with Qt's translations) in
    // Chinese; these are the ones a full or broken disk gives.
    static const std::array<std::pair<const char*, const char*>, 13> known{{
        {"No space left", "磁盘已满"},
        {"设备上没有空间", "磁盘已满"},
        {"Disk quota exceeded", "磁盘配额已用完"},
        {"Read-only file system", "磁盘只读，不能写入"},
        {"只读文件系统", "磁盘只读，不能写入"},
        {"Permission denied", "没有写入权限"},
        {"权限不够", "没有写入权限"},
        {"No such file or directory", "文件夹不存在"},
        {"文件或目录不存在", "文件夹不存在"},
        {"没有那个文件或目录", "文件夹不存在"},
        {"File name too long", "文件名太长"},
        {"文件名过长", "文件名太长"},
        {"Input/output error", "磁盘读写出错"},
    }};
    // This is a case-insensitive substring test in table order, and the first match wins. Unknown
    // texts come back unchanged; an empty one gives a fixed unknown-reason text.
    for (const auto& [system, chinese] : known)
        if (error.contains(QString::fromUtf8(system), Qt::CaseInsensitive))
            return QString::fromUtf8(chinese);
    return error.isEmpty() ? QStringLiteral("原因不明") : error;
}

} // namespace yz::chapter
