#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace yz {
class DataDir;
}

namespace yz::app {

// Where the main window and the catalog were when the program last ended,
// kept in 设置/窗口.ini of the data folder, so the next start puts them back.
// Screens change between runs (a monitor unplugged, another resolution): a
// place no screen shows comes back on the primary one.
class WindowPlaces {
public:
    struct Places {
        // The main window's normal (not maximised) geometry.
        std::optional<QRect> main;
        bool maximised = true;
        // The catalog window: its top-left corner (frame included) and size.
        std::optional<QRect> catalog;
    };

    static QString filePath(const DataDir& dir);
    // Nothing of a missing or unreadable file, nor any value that makes no
    // sense (no size, absurd numbers).
    static Places read(const DataDir& dir);
    static bool write(const DataDir& dir, const Places& places, QString* error = nullptr);

    // `saved` as it is when a screen of `screens` (available areas, the
    // primary first) shows its top edge wide enough to take hold of it;
    // else pushed into the screen that shows most of it; else, shown on none,
    // in the middle of the primary one. Made smaller where the screen is.
    static QRect onScreen(const QRect& saved, const QList<QRect>& screens);
    // The available areas of the screens now, the primary first.
    static QList<QRect> screens();
};

} // namespace yz::app
