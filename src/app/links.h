#pragma once

#include <QString>

namespace yz::app {

// The addresses of the menu "我的(&H)".
struct Links {
    static QString homePage();
    static QString updatePage();
    static QString authorChat();
    static QString joinGroup();
};

} // namespace yz::app
