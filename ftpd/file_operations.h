#pragma once

#include "access_folder.h"
#include "reply.h"
#include "server_settings.h"
#include "virtual_path.h"

#include <QByteArray>

namespace yz::ftpd {

// The commands of a logged-in session that touch the disk but need no data
// connection, and the checks the transfer commands share with them. Every
// path goes through VirtualPath and AccessFolder; every command checks its
// right first.
class FileOperations {
public:
    FileOperations(const AccessFolder& folder, const Rights& rights) : m_folder(folder), m_rights(rights) {}

    // The reply for a path that did not resolve.
    static Reply pathFault(VirtualPath::Fault fault);

    Reply changeFolder(QString& cwd, const QString& argument) const;
    Reply makeFolder(const QString& cwd, const QString& argument) const;
    Reply removeFolder(const QString& cwd, const QString& argument) const;
    Reply deleteFile(const QString& cwd, const QString& argument) const;
    Reply size(const QString& cwd, const QString& argument) const;
    Reply modificationTime(const QString& cwd, const QString& argument) const;
    Reply facts(const QString& cwd, const QString& argument) const; // MLST
    // RNFR: on success `from` holds the resolved source.
    Reply renameFrom(const QString& cwd, const QString& argument, QString& from) const;
    Reply renameTo(const QString& cwd, const QString& from, const QString& argument) const;

    enum class ListKind { Long, Names, Facts };
    // Builds a listing of a folder (or of one file for LIST); the reply is a
    // refusal when it failed, code 0 when `out` holds the listing.
    Reply listing(const QString& cwd, const QString& argument, ListKind kind, QByteArray& out) const;

    // RETR: the disk path of a readable file inside the folder.
    Reply fileToSend(const QString& cwd, const QString& argument, QString& diskPath) const;
    // STOR/APPE: the disk path an upload may write to.
    Reply fileToReceive(const QString& cwd, const QString& argument, QString& diskPath) const;

    const Rights& rights() const { return m_rights; }

private:
    // Resolves and checks the item exists inside the folder.
    Reply existing(const QString& cwd, const QString& argument, QString& virtualPath) const;
    // The same, refused first when the account lacks the right it needs.
    Reply existing(bool allowed, const QString& cwd, const QString& argument, QString& virtualPath) const;

    const AccessFolder& m_folder;
    const Rights& m_rights;
};

} // namespace yz::ftpd
