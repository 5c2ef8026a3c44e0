#pragma once

#include "platform/launcher.h"
#include "platform/scripted_prompter.h"
#include "royalty/ledger_columns.h"
#include "royalty/ledger_list.h"
#include "royalty/royalty_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QTest>

// A royalty window with a scripted prompter and a recording launcher, shown
// offscreen, and the small helpers the window and dialog tests share.
struct RoyaltyFixture {
    yz::ScriptedPrompter prompter;
    yz::RecordingLauncher launcher;
    QPointer<yz::royalty::RoyaltyWindow> window;

    RoyaltyFixture() : window(new yz::royalty::RoyaltyWindow(&prompter, &launcher, nullptr)) {
        window->show();
    }
    ~RoyaltyFixture() { delete window; }

    yz::royalty::LedgerList& ledger() const { return *window->ledger(); }

    void choose(const QString& item) const {
        for (QAction* action : window->ledgerMenu()->actions())
            if (action->text() == item) {
                action->trigger();
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no ledger menu item ") + item));
    }

    // Adds a row the way an import would: the given texts from column 1 on.
    int addRow(const QStringList& texts) const {
        const int row = ledger().appendRow();
        for (int c = 0; c < texts.size(); ++c)
            ledger().setCell(row, c + 1, texts.at(c));
        return row;
    }

    QStringList row(int r) const {
        QStringList cells;
        for (int c = 0; c < yz::royalty::LedgerColumns::Count; ++c)
            cells << ledger().cell(r, c);
        return cells;
    }

    QStringList column(int c) const {
        QStringList cells;
        for (int r = 0; r < ledger().rowCount(); ++r)
            cells << ledger().cell(r, c);
        return cells;
    }
};

// Runs the deletions that WA_DeleteOnClose posted.
inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
