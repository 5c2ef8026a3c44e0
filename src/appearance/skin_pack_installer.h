#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace yz {
class DataDir;
}

namespace yz::appearance {

// Puts the skins into the skin pack folder after a download: creates the
// folder, then writes each skin in order. A fetched picture replaces the
// file; where the fetch failed, a file that holds a picture stays as it is
// and any other (missing, empty, damaged) gets the program's own picture, so
// every skin works afterwards, online or not.
class SkinPackInstaller {
public:
    enum class Outcome { Fetched, Kept, BuiltIn, WriteFailed };
    struct Report {
        QList<Outcome> outcomes;
        QString error; // the first write failure, in plain words
        int count(Outcome outcome) const { return int(outcomes.count(outcome)); }
    };

    // `pictures`: one per skin, empty where nothing usable was fetched.
    static Report install(const DataDir& dir, const QList<QByteArray>& pictures);
};

} // namespace yz::appearance
