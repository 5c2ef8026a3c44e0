#pragma once

#include "app/command_table.h"

#include <QtGlobal>

namespace yz::test {

// The command whose item stands at `path` ("管理(&W)/更换底图皮肤/羊皮卷"),
// for tests that walk the menu by the texts the author sees.
inline yz::app::Command commandAt(const QString& path) {
    for (const yz::app::CommandTable::Entry& entry : yz::app::CommandTable::commands())
        if (entry.path() == path)
            return entry.id;
    qFatal("no menu item at %s", qPrintable(path));
}

} // namespace yz::test
