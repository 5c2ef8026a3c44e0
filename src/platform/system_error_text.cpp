/*
 * Turns errno values and system error texts into Chinese sentences for the author. sentence looks
 * a value up in a fixed table, with a numbered general sentence as fallback, and describe appends
 * the system's own words as a detail. ofErrno, ofErrnoAt and of feed describe from errno or a
 * std::error_code, while errnoOf and fromText go the other way, recovering a value by comparing a
 * text with the words Qt gives for each errno.
 */
#include "system_error_text.h"

#include <QFile>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace yz {

namespace {

struct Entry {
    int errnoValue;
    const char* sentence; // UTF-8
};

// The errors an author meets when saving, exporting, copying or tidying his
// books, each said the way he would look for the cause.
const Entry kSentences[] = {
    {ENOENT, "找不到这个文件或文件夹。"},
    {EACCES, "没有权限访问这个文件或文件夹。"},
    {EPERM, "系统不允许这项操作（没有权限）。"},
    {EROFS, "这个位置是只读的，不能写入。"},
    {ENOSPC, "磁盘空间已满，请清理磁盘后再试。"},
    {EDQUOT, "磁盘配额已用完，请清理后再试。"},
    {ENAMETOOLONG, "文件名或路径太长，请换一个短一些的名称或位置。"},
    {EEXIST, "同名的文件或文件夹已经存在。"},
    {ENOTDIR, "路径中有一段不是文件夹。"},
    {EISDIR, "这是一个文件夹，不是文件。"},
    {ENOTEMPTY, "文件夹里还有东西，不是空的。"},
    {EIO, "读写磁盘时出错，磁盘或存储卡可能有问题。"},
    {EBUSY, "文件或文件夹正被占用。"},
    {ETXTBSY, "文件正被占用。"},
    {EXDEV, "不能在两个磁盘之间直接移动。"},
    {EMFILE, "同时打开的文件太多，请关闭一些程序后再试。"},
    {ENFILE, "系统同时打开的文件太多，请关闭一些程序后再试。"},
    {EFBIG, "文件太大，这个位置放不下。"},
    {EINVAL, "名称或操作无效（名称里可能有这个磁盘不允许的字符）。"},
    {ELOOP, "路径中的链接太多，可能绕成了圈。"},
    {EMLINK, "这个文件夹里的项目太多。"},
    {ENOMEM, "内存不足。"},
    {EAGAIN, "系统暂时忙，请稍后再试。"},
    {EINTR, "操作被中断，请再试一次。"},
    {ENODEV, "设备不存在或没有准备好（移动磁盘可能已拔出）。"},
    {ENXIO, "设备不存在或没有准备好（移动磁盘可能已拔出）。"},
    {ESTALE, "网络磁盘上的文件已失效，请重新连接后再试。"},
    {ETIMEDOUT, "操作超时（网络磁盘可能断开了）。"},
    {ENOTSUP, "这个磁盘不支持这项操作。"},
    {ENOTCONN, "网络磁盘没有连接。"},
};

// Linear search where the first matching entry wins; an empty string means the value has no entry.
QString tableSentence(int errnoValue) {
    for (const Entry& entry : kSentences) {
        if (entry.errnoValue == errnoValue)
            return QString::fromUtf8(entry.sentence);
    }
    return QString();
}

// Any value of errno the C library knows is below this.
constexpr int kLastErrno = 200;

} // namespace

QString SystemErrorText::sentence(int errnoValue) {
    // Zero is not an error value, so it gets its own sentence rather than the numbered fallback.
    if (errnoValue == 0)
        return QStringLiteral("系统没有说明原因。");
    const QString known = tableSentence(errnoValue);
    if (!known.isEmpty())
        return known;
    return QStringLiteral("系统报告了一个错误（错误号 %1）。").arg(errnoValue);
}

QString SystemErrorText::systemWords(int errnoValue) {
    // Zero yields an empty text, which describe treats as no detail to show.
    return errnoValue == 0 ? QString() : qt_error_string(errnoValue);
}

QString SystemErrorText::describe(int errnoValue, const QString& systemText) {
    const QString detail = systemText.isEmpty() ? systemWords(errnoValue) : systemText;
    if (detail.isEmpty())
        return sentence(errnoValue);
    return sentence(errnoValue) + QStringLiteral("（系统信息：%1）").arg(detail);
}

QString SystemErrorText::ofErrno() {
    // errno is copied first, since building the text calls into Qt and could overwrite it.
    const int value = errno;
    return describe(value);
}

QString SystemErrorText::ofErrnoAt(const QByteArray& path) {
    const int value = errno;
    return QStringLiteral("“%1”：%2").arg(QFile::decodeName(path), describe(value));
}

QString SystemErrorText::of(const std::error_code& code) {
    const std::string words = code.message();
    // For the generic and system categories the value is passed on as an errno, with the code's
    // own message as the detail; any other category's message is shown unchanged.
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return describe(code.value(), QString::fromLocal8Bit(words.data(), qsizetype(words.size())));
    return QString::fromLocal8Bit(words.data(), qsizetype(words.size()));
}

int SystemErrorText::errnoOf(const QString& text) {
    const QString words = text.trimmed();
    if (words.isEmpty())
        return 0;
    // Tries each value from 1 to 199 and returns the first whose Qt words equal the trimmed text
    // exactly.
    for (int value = 1; value < kLastErrno; ++value) {
        if (systemWords(value) == words)
            return value;
    }
    // The C library's own words, where Qt has English ones of its own.
    for (int value : {EACCES, EMFILE, ENOENT, ENOSPC}) {
        if (QString::fromLocal8Bit(std::strerror(value)).trimmed() == words)
            return value;
    }
    return 0;
}

QString SystemErrorText::fromText(const QString& text, int errnoHint) {
    // A hint whose words match is taken before the search, so a text that several values share
    // resolves to the hinted one rather than the lowest.
    if (errnoHint != 0 && systemWords(errnoHint) == text.trimmed())
        return describe(errnoHint, text.trimmed());
    const int value = errnoOf(text);
    return value == 0 ? text : describe(value, text.trimmed());
}

} // namespace yz
