#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <functional>

// Lays out a folder tree under `root`: entries ending in "/" are folders,
// the others files (written with `content`), parents made as needed.
inline bool makeTree(const QString& root, const QStringList& entries, const QByteArray& content = {}) {
    for (const QString& entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path))
                return false;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
    }
    return true;
}

// The folders and files under `root`, relative, sorted, folders ending in "/".
inline QStringList treeOf(const QString& root) {
    QStringList found;
    const QDir base(root);
    const std::function<void(const QString&)> walk = [&](const QString& folder) {
        const QFileInfoList infos =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& info : infos) {
            const QString relative = base.relativeFilePath(info.filePath());
            if (info.isDir() && !info.isSymLink()) {
                found << relative + QLatin1Char('/');
                walk(info.filePath());
            } else {
                found << relative;
            }
        }
    };
    walk(root);
    found.sort();
    return found;
}
