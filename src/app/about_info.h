#pragma once

#include <QList>
#include <QString>

namespace yz {
class DataDir;
}

namespace yz::app {

// What 关于砚舟 says: this build, where the author's files are, and the
// libraries the program is made of with their licences.
struct AboutInfo {
    struct Library {
        QString name;
        QString version;
        QString licence;
    };

    QString version;
    QString buildDate;
    QString commit; // "未知" when the build did not come from a git checkout
    QString dataFolder;
    QList<Library> libraries;

    // This build, with the data folder in use.
    static AboutInfo current(const DataDir& dir);
    // The build lines, one per line: "版本：1.0" …
    QString buildText() const;
    // One line per library: "Qt 6.4.2 — LGPL-3.0"
    QString librariesText() const;
};

} // namespace yz::app
