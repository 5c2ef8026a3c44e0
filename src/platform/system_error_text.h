#pragma once

#include <QString>
#include <system_error>

namespace yz {

// What the author reads when the system refuses a file operation. The C
// library words its errors in the session's language (German under a German
// session) and Qt words a few of them in English, whatever the session; the
// author is told in Chinese, with the system's own words kept only as a
// detail for whoever helps him.
class SystemErrorText {
public:
    // The Chinese sentence for an errno value; a general one (with the number)
    // for a value the table lacks.
    static QString sentence(int errnoValue);

    // The sentence with the system's words as a detail: "磁盘空间已满。（系统信息：…）".
    // An empty `systemText` takes the system's words for `errnoValue`.
    static QString describe(int errnoValue, const QString& systemText = QString());

    // The errno value now, told for the author. Call it right after the call
    // that failed, before anything else can change errno.
    static QString ofErrno();

    // The same with the path it happened to first: "“path”：sentence". The
    // path is the file system's own bytes, shown decoded as names are.
    static QString ofErrnoAt(const QByteArray& path);

    static QString of(const std::error_code& code);

    // A text that may be a system text, as QFileDevice::errorString() gives
    // it: told in Chinese when it is one. Texts of our own (Chinese already)
    // and texts of no errno pass unchanged. `errnoHint`, errno taken right
    // after the failing call, decides when its words are the text's.
    static QString fromText(const QString& text, int errnoHint = 0);

    // The errno value whose system words `text` is (as Qt words it now); 0 for none.
    static int errnoOf(const QString& text);

    // The system's own words for an errno value, as Qt words them.
    static QString systemWords(int errnoValue);
};

} // namespace yz
