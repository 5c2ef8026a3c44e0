#pragma once

#include <QString>

namespace yz::transfer {

// Where a transfer goes and how it logs in.
struct FtpEndpoint {
    QString host;
    quint16 port = 21;
    QString user;
    QString password;
    bool passive = false;    // active mode (EPRT, then PORT) unless set
    bool requireTls = false; // explicit TLS is used whenever the server offers it
    // Certificates to trust for TLS besides the system's (a PEM file), for a
    // server with a certificate of its own making. Verification stays on.
    QString caFile;
    // A WebDAV service's address (https://…/dav/); when set, the cloud
    // backup goes there rather than to the FTP host, with the same user and password.
    QString webdavUrl;
    int connectTimeoutSeconds = 15;
    int stallTimeoutSeconds = 30; // no byte moving for this long ends the transfer
};

} // namespace yz::transfer
