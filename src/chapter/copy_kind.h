#pragma once

#include <QString>

namespace yz::chapter {

// Every kind of save the working chapter makes: the chapter file itself and
// the seven backup copies. Failures are reported per kind.
enum class CopyKind {
    Chapter,
    Automatic,
    Enter1,
    Enter2,
    Capsule,
    ClosingCapsule,
    Timed,
    Manual,
};

inline constexpr int copyKindCount = 8;

// How a report names the copy that could not be written.
inline QString copyKindLabel(CopyKind kind) {
    switch (kind) {
    case CopyKind::Chapter:
        return QStringLiteral("章节文件");
    case CopyKind::Automatic:
        return QStringLiteral("自动备份");
    case CopyKind::Enter1:
        return QStringLiteral("回车备份1");
    case CopyKind::Enter2:
        return QStringLiteral("回车备份2");
    case CopyKind::Capsule:
        return QStringLiteral("胶囊备份");
    case CopyKind::ClosingCapsule:
        return QStringLiteral("关闭时的胶囊备份");
    case CopyKind::Timed:
        return QStringLiteral("定时备份");
    case CopyKind::Manual:
        return QStringLiteral("手动备份");
    }
    return QString();
}

} // namespace yz::chapter
