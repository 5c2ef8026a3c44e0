/*
 * Turns the raw argument list into a CommandLine, and supplies the text that `--help` and
 * `--version` print. parse() walks the words after the program name once. The first plain word
 * becomes the document, the program's own options fill their fields, and Qt's own options are
 * stepped over together with any value they take. The first unknown or incomplete option stops the
 * walk with an error. Once every word is read, the export options are checked against one another.
 */
#include "command_line.h"

namespace yz::app {

namespace {

// The options QGuiApplication and QApplication read from the command line
// themselves (with one dash or two); a desktop entry or an alias may add them.
enum class QtOption { None, Flag, WithValue };

// Strips the leading dashes and matches what remains against the two name tables. For example,
// "-platform" and "--platform" both give WithValue, "-sync" gives Flag, and "--data" gives None.
QtOption qtOption(const QString& word) {
    static const char* const withValue[] = {"platform",        "platformpluginpath",
                                            "platformtheme",   "plugin",
                                            "qwindowgeometry", "geometry",
                                            "qwindowtitle",    "title",
                                            "qwindowicon",     "icon",
                                            "display",         "style",
                                            "stylesheet",      "session"};
    static const char* const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
    // A word with two dashes loses both and any other word loses one, so "---x" becomes "-x" and
    // matches nothing.
    const QStringView name = QStringView(word).mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const char* n : withValue) {
        if (name == QLatin1String(n))
            return QtOption::WithValue;
    }
    for (const char* n : flags) {
        if (name == QLatin1String(n))
            return QtOption::Flag;
    }
    // "-style=fusion" carries its value in the same word, so it counts as a Flag and the following
    // word is not skipped.
    if (name.startsWith(QLatin1String("style=")) || name.startsWith(QLatin1String("stylesheet=")) ||
        name.startsWith(QLatin1String("qmljsdebugger=")))
        return QtOption::Flag;
    return QtOption::None;
}

} // namespace

// Index 0 is the program itself. On an error the CommandLine is returned at once, holding whatever
// fields were filled before the bad word.
CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        // Empty words are never taken as the document. Only the first file is kept and later ones
        // are passed over without an error.
        if (optionsEnded || !word.startsWith(QLatin1Char('-'))) {
            // After "--" even a name that begins with '-' is a file.
            if (line.documentFile.isEmpty() && !word.isEmpty())
                line.documentFile = word;
        } else if (word == QLatin1String("--")) {
            // Once options have ended, a second "--" lands in the first branch and is treated as a
            // file name.
            optionsEnded = true;
        } else if (word == QLatin1String("--verbose")) {
            line.verbose = true;
        } else if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            line.help = true;
        } else if (word == QLatin1String("--version")) {
            line.version = true;
        } else if (word == QLatin1String("--data")) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
                line.error = QStringLiteral("--data 后面要跟一个文件夹。");
                return line;
            }
            line.dataDir = arguments.at(++i);
        } else if (word.startsWith(QLatin1String("--data="))) {
            // 7 is the length of "--data=", so "--data=/tmp/x" gives "/tmp/x".
            line.dataDir = word.mid(7);
            if (line.dataDir.isEmpty()) {
                line.error = QStringLiteral("--data 后面要跟一个文件夹。");
                return line;
            }
        } else if (word == QLatin1String("--export") || word == QLatin1String("--format") ||
                   word == QLatin1String("--out") || word == QLatin1String("--author")) {
            // The next word is the value unless it is another option: in
            // "--export --out x.txt" the book was forgotten, and taking
            // "--out" for its name would only say so later and less clearly.
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty() ||
                arguments.at(i + 1).startsWith(QLatin1String("--"))) {
                line.error = QStringLiteral("%1 后面要跟一个值。").arg(word);
                return line;
            }
            // The reference binds to the field named by the option. A repeated option overwrites
            // the earlier one, so "--out a --out b" keeps "b".
            QString& value = word == QLatin1String("--export")   ? line.exportTarget
                             : word == QLatin1String("--format") ? line.exportFormat
                             : word == QLatin1String("--out")    ? line.exportOut
                                                                 : line.exportAuthor;
            value = arguments.at(++i);
        } else if (const QtOption qt = qtOption(word); qt != QtOption::None) {
            // For "-platform xcb" the increment skips "xcb". When the option is the last word, the
            // increment simply ends the loop.
            if (qt == QtOption::WithValue)
                ++i; // Qt reads the option and its value from argv itself
        } else {
            line.error =
                QStringLiteral("不认识的选项：%1（可用：--data 文件夹、--verbose、--help、--version、"
                               "--export 书 [--format 格式] --out 文件 [--author 笔名]）")
                    .arg(word);
            return line;
        }
    }
    // These checks run only after every word is read. "--out x.txt" alone fails the first check,
    // and "--export 书" alone fails the second.
    if ((!line.exportFormat.isEmpty() || !line.exportOut.isEmpty() || !line.exportAuthor.isEmpty()) &&
        line.exportTarget.isEmpty())
        line.error = QStringLiteral("--format、--out 和 --author 只和 --export 一起用。");
    else if (line.exporting() && line.exportOut.isEmpty())
        line.error = QStringLiteral("--export 要用 --out 指明导出到哪个文件。");
    return line;
}

QString CommandLine::helpText() {
    return QStringLiteral(
        "用法：yanzhou [选项] [文档.ewd]\n"
        "砚舟：按书、卷、章写网络连载小说的写作工具。\n"
        "\n"
        "选项：\n"
        "  --data 文件夹   数据放在“文件夹/砚舟”中，而不是默认位置\n"
        "  --verbose       运行日志同时输出到标准错误\n"
        "  --help          显示本说明后退出\n"
        "  --version       显示版本后退出\n"
        "  --export 书[/卷] --out 文件 [--format txt|gbk|epub] [--author 笔名]\n"
        "                  不开窗口，把一本书或一卷按目录顺序导出为 TXT（UTF-8 或 GBK）或 EPUB；\n"
        "                  不写 --format 时按文件扩展名（.txt、.epub）定格式，\n"
        "                  --author 是写进书中的作者笔名\n"
        "\n"
        "文档.ewd：启动后打开的砚舟文档（文件管理器双击 .ewd 文件时交给砚舟）；\n"
        "给了多个文件时只打开第一个；以“-”开头的文件名写在 -- 之后。\n"
        "\n"
        "安装版的数据在 ~/.local/share/砚舟/砚舟，便携版的数据在程序旁的“砚舟”文件夹。\n"
        "详见 man yanzhou。\n");
}

QString CommandLine::versionText(const QString& version) {
    return QStringLiteral("砚舟 %1\n").arg(version);
}

} // namespace yz::app
