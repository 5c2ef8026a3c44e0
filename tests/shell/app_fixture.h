#pragma once

#include "app/application.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "editor/document_editor.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/launcher.h"
#include "platform/scripted_prompter.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A whole 砚舟 started in a fresh run directory, offline, with every
// question answered from a script.
struct AppFixture {
    QTemporaryDir run;
    yz::ScriptedPrompter prompter;
    yz::RecordingLauncher launcher;
    yz::FixedClock clock{QDateTime(QDate(2019, 5, 1), QTime(21, 30, 0))};
    yz::FixedConnectivity connectivity{false};
    std::unique_ptr<yz::app::Application> app;

    AppFixture() {
        app = std::make_unique<yz::app::Application>(
            run.path(), yz::app::AppServices{&prompter, &launcher, &clock, &connectivity});
        app->start();
    }
    yz::app::MainWindow* window() const { return app->mainWindow(); }
    yz::editor::DocumentEditor* editor() const { return window()->editor(); }
    QAction* action(yz::app::Command id) const { return window()->menu()->action(id); }
    QString file(const QString& name) const { return run.filePath(name); }

    // Makes the main window the active one and puts the caret in the text,
    // as a click of the author would.
    QWidget* focusText() const {
        QApplication::setActiveWindow(window());
        QWidget* view = editor()->textView();
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, 100));
        return view;
    }
};
