#pragma once

#include <QString>
#include <QStringList>

namespace yz::app {

// What the program was started with: `--data DIR` names another run
// directory (its data folder is DIR/砚舟); `--verbose` also writes the log
// to standard error; a plain word is a document to open (a file manager
// hands over .ewd files this way); `--help` and `--version` only answer.
struct CommandLine {
    QString dataDir;
    bool verbose = false;
    // The first file named; a file manager may hand over several, but one
    // window shows one document, so the others are not opened.
    QString documentFile;
    bool help = false;
    bool version = false;
    // --export BOOK[/VOLUME] --format txt|gbk|epub --out FILE: no window.
    QString exportTarget;
    QString exportFormat;
    QString exportOut;
    bool exporting() const { return !exportTarget.isEmpty(); }
    QString error; // set when the arguments make no sense; nothing else is

    static CommandLine parse(const QStringList& arguments);

    // What `--help` and `--version` print, in the program's language.
    static QString helpText();
    static QString versionText(const QString& version);
};

} // namespace yz::app
