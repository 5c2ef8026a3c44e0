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
        } else if (word.startsWith(QLatin1Char('-'))) {
            line.error = QStringLiteral("不认识的选项：%1（可用：--data 文件夹、--verbose）").arg(word);
            return line;
        }
        // A plain word (a file handed over by a file manager) is left alone.
    }
    return line;
}

} // namespace yz::app
