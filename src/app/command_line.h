#pragma once

#include <QString>
#include <QStringList>

namespace yz::app {

// What the program was started with: `--data DIR` names another run
// directory (its data folder is DIR/砚舟); `--verbose` also writes the log
// to standard error.
struct CommandLine {
    QString dataDir;
    bool verbose = false;
    // --export BOOK[/VOLUME] --format txt|gbk|epub --out FILE: no window.
    QString exportTarget;
    QString exportFormat;
    QString exportOut;
    bool exporting() const { return !exportTarget.isEmpty(); }
    QString error; // set when the arguments make no sense; nothing else is

    static CommandLine parse(const QStringList& arguments);
};

} // namespace yz::app
