#pragma once

#include <QString>
#include <QStringList>

namespace yz {
class DataDir;
}

namespace yz::recovery {

// How many time-stamped copies (定时, 恢复前) to keep per chapter and kind;
// 替换前 copies are kept whatever the setting.
// Stored as one number in a small file of the data folder; 0, the default,
// keeps them all. Copies of the fixed names are never deleted.
class Retention {
public:
    explicit Retention(const DataDir& dir);

    int keep() const;
    bool setKeep(int keep, QString* error = nullptr);

    // Deletes the oldest time-stamped copies beyond keep() for every chapter
    // and kind; the number deleted.
    int prune() const;
    static int prune(const QString& backupFolder, int keep);
    // The copies prune() would delete with `keep`, oldest last.
    static QStringList excess(const QString& backupFolder, int keep);
    QString backupFolder() const { return m_backups; }

    QString path() const { return m_path; }

private:
    QString m_path;
    QString m_backups;
};

} // namespace yz::recovery
