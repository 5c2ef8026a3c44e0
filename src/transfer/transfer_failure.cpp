/*
 * Turns a failed libcurl FTP step or a WebDAV HTTP status into a message for the author. reason
 * first takes the libcurl codes whose meaning is clear on their own, then the server's last FTP
 * reply, and only then the codes that reply explains better; anything left names the numeric code.
 * httpReason maps statuses the same way, and notWholeArchive wraps why a download was refused.
 */
#include "transfer_failure.h"

#include <curl/curl.h>

namespace yz::transfer {

namespace {

// FTP reply codes that name the fault better than libcurl's result does.
QString fromReply(TransferFailure::Step step, long reply) {
    // Unknown replies, and 0 when none came, give an empty text, so reason goes on to its second
    // switch.
    switch (reply) {
    case 421:
        return QStringLiteral("服务器已满或暂时不接受连接，请稍后再试。");
    case 425:
        return QStringLiteral("服务器无法建立数据连接，可在“云备份设置…”中改用被动模式再试。");
    case 426:
        return QStringLiteral("传输中途连接断开，备份没有传完。");
    case 451:
        return QStringLiteral("服务器处理文件时出错，传输没有完成。");
    case 452:
    case 552:
        return QStringLiteral("服务器磁盘已满，放不下这个备份。");
    case 530:
        return QStringLiteral("服务器拒绝登录：账号或密码不对。");
    case 550:
    case 553:
        // The same codes mean a missing backup when reading and a missing or unwritable folder
        // when writing.
        return step == TransferFailure::Step::Download
                   ? QStringLiteral("服务器上没有这个账号的备份（还没有上传过），或没有读取的权限。")
                   : QStringLiteral("服务器上没有备份文件夹且无法创建，或没有写入的权限。");
    default:
        return {};
    }
}

} // namespace

// Order matters: CURLE_REMOTE_ACCESS_DENIED with reply 530 gives the login text, since the reply
// is checked before the access-denied case; with reply 0 it gives the permission text.
QString TransferFailure::reason(Step step, int curlCode, long replyCode) {
    // Cast so the switches can name CURLcode values; the header takes a plain int.
    const auto code = static_cast<CURLcode>(curlCode);
    switch (code) {
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("服务器拒绝登录：账号或密码不对。");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("找不到服务器地址，请检查“云备份设置…”中的地址和网络连接。");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接到服务器：地址或端口不对，或服务器没有运行。");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("服务器长时间没有回应（超时）。");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("服务器的加密证书不受信任，为安全起见没有登录。");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("无法与服务器建立加密连接（证书或加密设置有误）。");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("无法写入本机磁盘：磁盘已满或没有写入的权限。");
    case CURLE_READ_ERROR:
        return QStringLiteral("无法读取本机的备份文件。");
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
        return QStringLiteral("服务器无法建立数据连接，可在“云备份设置…”中改用被动模式再试。");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("服务器的回应无法识别，它可能不是FTP服务器。");
    default:
        break;
    }
    if (const QString byReply = fromReply(step, replyCode); !byReply.isEmpty())
        return byReply;
    switch (code) {
    case CURLE_FTP_ACCEPT_FAILED: // the server said no while the data connection was awaited
        return QStringLiteral("服务器无法建立数据连接，可在“云备份设置…”中改用被动模式再试。");
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("服务器上没有这个账号的备份（还没有上传过）。");
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED:
        return step == Step::Download ? QStringLiteral("服务器拒绝读取备份。")
                                      : QStringLiteral("服务器拒绝写入备份：没有写入的权限。");
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("传输中途连接断开，备份没有传完。");
    case CURLE_REMOTE_DISK_FULL:
        return QStringLiteral("服务器磁盘已满，放不下这个备份。");
    default:
        // Any code not named above shows its number as given.
        return QStringLiteral("网络传输出错（错误代码 %1）。").arg(curlCode);
    }
}

// 404 and 409 read as a missing backup when downloading and a missing folder when uploading; other
// statuses show their number.
QString TransferFailure::httpReason(Step step, long status) {
    switch (status) {
    case 401:
        return QStringLiteral("服务器拒绝登录：账号或密码不对（坚果云等服务请使用“应用密码”）。");
    case 403:
        return step == Step::Download ? QStringLiteral("服务器拒绝读取备份。")
                                      : QStringLiteral("服务器拒绝写入备份：没有写入的权限。");
    case 404:
    case 409:
        return step == Step::Download ? QStringLiteral("服务器上没有这个账号的备份（还没有上传过）。")
                                      : QStringLiteral("服务器上没有备份文件夹且无法创建。");
    case 413:
    case 507:
        return QStringLiteral("服务器空间已满，放不下这个备份。");
    case 429:
    case 503:
        return QStringLiteral("服务器暂时不接受请求，请稍后再试。");
    default:
        return QStringLiteral("服务器回应了错误（HTTP %1）。").arg(status);
    }
}

// Says the existing local archive was left in place, with the check's own reason in brackets.
QString TransferFailure::notWholeArchive(const QString& why) {
    return QStringLiteral("下载到的文件不是完整的压缩包（%1），原来的书籍.zip没有被替换。").arg(why);
}

} // namespace yz::transfer
