#pragma once

#include "about_info.h"

#include <QDialog>

namespace yz::app {

// "关于砚舟": version, build, the data folder (selectable, to copy it into a
// file manager) and the licences of the libraries.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(const AboutInfo& info, QWidget* parent = nullptr);
};

} // namespace yz::app
