#pragma once

#include "crash_scan.h"

#include "platform/data_dir.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QTableWidget;
class QTextBrowser;

namespace yz {
class Clock;
class Prompter;
} // namespace yz

namespace yz::recovery {

// Shown once at start when copies hold text their chapters have not got: one
// row per chapter, and for each the author's choice of keeping the chapter
// file or taking the copy, with a compare view of the two. Nothing changes
// until "确定"; closing the window keeps every chapter as it is. Leftovers of
// cut-off saves are removed once the choice is made.
class RecoveryWindow : public QWidget {
    Q_OBJECT
public:
    enum class Choice { KeepChapter, UseCopy };

    RecoveryWindow(const DataDir& dir, const Clock* clock, Prompter* prompter, CrashScan::Result scan,
                   QWidget* parent = nullptr);
    ~RecoveryWindow() override;

    // Opens text of no chapter in the editor (as a document of no chapter).
    void setOpenInEditor(std::function<void(const QByteArray& bytes)> open) {
        m_openInEditor = std::move(open);
    }

    const QList<RecoveryOffer>& offers() const { return m_scan.offers; }
    QTableWidget* table() const { return m_table; }
    QTextBrowser* compareView() const { return m_compare; }
    void setChoice(int row, Choice choice);
    void compare(int row);

public Q_SLOTS:
    // "确定": carries out every choice, then removes the leftovers.
    void apply();

Q_SIGNALS:
    void done();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter anywhere in the window is "确定", as in any dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QComboBox* choiceBox(int row) const;
    void finish();

    DataDir m_dir;
    const Clock* m_clock;
    Prompter* m_prompter;
    CrashScan::Result m_scan;
    std::function<void(const QByteArray&)> m_openInEditor;
    QTableWidget* m_table;
    QTextBrowser* m_compare;
    QLabel* m_compareSummary;
    bool m_finished = false;
};

} // namespace yz::recovery
