#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace yz::editor {

// Watches the copies of embedded files that other programs have open. When
// a copy's bytes differ from those last handed out or taken back, `changed`
// is emitted once the file has been quiet for a moment (a program saves in
// several writes, or writes a new file and renames it over the old one).
class CopyWatcher : public QObject {
    Q_OBJECT
public:
    explicit CopyWatcher(QObject* parent = nullptr);

    // Starts watching `path`, whose content is `bytes` now.
    void watch(const QString& path, const QByteArray& bytes);
    // The bytes of `path` now count as known: no signal until they change again.
    void settle(const QString& path, const QByteArray& bytes);
    QByteArray known(const QString& path) const { return m_known.value(path); }

    // How long a copy must stay unchanged before it is read.
    static constexpr int quietMs = 400;

Q_SIGNALS:
    void changed(const QString& path, const QByteArray& bytes);

private:
    void touched(const QString& path);
    void check();

    QFileSystemWatcher* m_watcher;
    QTimer* m_quiet;
    QHash<QString, QByteArray> m_known;
    QHash<QString, bool> m_dirty;
};

} // namespace yz::editor
