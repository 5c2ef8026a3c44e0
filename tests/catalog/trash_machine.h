#pragma once

#include "platform/trash.h"

#include <QDir>
#include <QTemporaryDir>

// The machine a deletion meets, chosen by the test so the outcome never
// depends on where the tests run: a desktop session whose trash lies on one
// disk with the books and the home folder, or a machine that cannot tell its
// disks apart (a chroot, where no mount holds /). The home folder and the
// trash are the test's own for as long as it lives.
class TrashMachine {
public:
    enum Kind {
        Desktop,    // the trash is used
        NoTrashYet, // one disk, but the session never made its trash folders
        Chroot,     // the trash folders are there, the disks unknown
    };

    explicit TrashMachine(Kind kind = Desktop)
        : m_oldHome(qgetenv("HOME")), m_oldDataHome(qgetenv("XDG_DATA_HOME")),
          m_oldDiskOf(yz::Trash::setDiskOf(kind == Chroot ? unknownDisk : oneDisk)) {
        if (kind != NoTrashYet) {
            QDir().mkpath(trash() + QStringLiteral("/files"));
            QDir().mkpath(trash() + QStringLiteral("/info"));
        }
        // The desktop sends to the user's trash only what lies on the home
        // folder's disk: the home is here too.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    }
    ~TrashMachine() {
        yz::Trash::setDiskOf(m_oldDiskOf);
        qputenv("HOME", m_oldHome);
        qputenv("XDG_DATA_HOME", m_oldDataHome);
    }
    TrashMachine(const TrashMachine&) = delete;
    TrashMachine& operator=(const TrashMachine&) = delete;

    QString dataHome() const { return m_home.filePath(QStringLiteral(".local/share")); }
    QString trash() const { return dataHome() + QStringLiteral("/Trash"); }

private:
    static QString oneDisk(const QString&) { return QStringLiteral("/dev/disk\n/"); }
    static QString unknownDisk(const QString&) { return QString(); }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldDataHome;
    yz::Trash::DiskOf m_oldDiskOf;
};
