#pragma once

#include <QObject>

namespace yz {
class DataDir;
class Launcher;
} // namespace yz

namespace yz::app {

class MainMenu;

// The menu "我的(&H)": the maker's links and the help file.
class HelpCommands : public QObject {
    Q_OBJECT
public:
    HelpCommands(const DataDir& dir, Launcher* launcher, MainMenu* menu, QObject* parent);

public Q_SLOTS:
    void openHelpFile();

private:
    const DataDir& m_dir;
    Launcher* m_launcher;
};

} // namespace yz::app
