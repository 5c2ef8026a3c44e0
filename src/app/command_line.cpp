#include "command_line.h"

namespace yz::app {

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine line;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        if (word == QLatin1String("--verbose")) {
            line.verbose = true;
        } else if (word == QLatin1String("--data")) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
                line.error = QStringLiteral("--data 后面要跟一个文件夹。");
                return line;
            }
            line.dataDir = arguments.at(++i);
        } else if (word.startsWith(QLatin1String("--data="))) {
            line.dataDir = word.mid(7);
            if (line.dataDir.isEmpty()) {
                line.error = QStringLiteral("--data 后面要跟一个文件夹。");
                return line;
            }
        } else if (word == QLatin1String("--export") || word == QLatin1String("--format") ||
                   word == QLatin1String("--out")) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
                line.error = QStringLiteral("%1 后面要跟一个值。").arg(word);
                return line;
            }
            QString& value = word == QLatin1String("--export")   ? line.exportTarget
                             : word == QLatin1String("--format") ? line.exportFormat
                                                                 : line.exportOut;
            value = arguments.at(++i);
        } else if (word.startsWith(QLatin1Char('-'))) {
            line.error = QStringLiteral("不认识的选项：%1（可用：--data 文件夹、--verbose）").arg(word);
            return line;
        }
        // A plain word (a file handed over by a file manager) is left alone.
    }
    if ((!line.exportFormat.isEmpty() || !line.exportOut.isEmpty()) && line.exportTarget.isEmpty())
        line.error = QStringLiteral("--format 和 --out 只和 --export 一起用。");
    else if (line.exporting() && line.exportOut.isEmpty())
        line.error = QStringLiteral("--export 要用 --out 指明导出到哪个文件。");
    return line;
}

} // namespace yz::app
