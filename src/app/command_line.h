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
    // --export BOOK[/VOLUME] [--format txt|gbk|epub] --out FILE [--author
    // PEN_NAME]: no window. Without --format the file name's extension says.
    QString exportTarget;
    QString exportFormat;
    QString exportOut;
    QString exportAuthor;
    bool exporting() const { return !exportTarget.isEmpty(); }
    QString error; // set when the arguments make no sense; nothing else is

    // Parsed from the raw arguments before any Qt application exists, so a
    // wrong option is answered on the terminal whatever the display. Qt's own
    // options (-style, -platform …) are passed over: Qt takes them itself.
    static CommandLine parse(const QStringList& arguments);

    // What `--help` and `--version` print, in the program's language.
    static QString helpText();
    static QString versionText(const QString& version);
};

} // namespace yz::app
