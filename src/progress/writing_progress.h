#pragma once

#include "sitting_log.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QLabel;
class QMainWindow;

namespace yz {
class Clock;
class DataDir;
} // namespace yz
namespace yz::editor {
class DocumentEditor;
}

namespace yz::progress {

class WritingStatsWindow;
class WritingTracker;

// The writing history in the main window: the tracker on the editor's
// document, the status-bar field "今日新增：N / 目标 M" and the window
// "写作统计", opened from the menu.
class WritingProgress : public QObject {
    Q_OBJECT
public:
    WritingProgress(const DataDir& dir, editor::DocumentEditor* editor, const Clock* clock,
                    std::function<QString()> chapterKey, QMainWindow* window, QObject* parent = nullptr);

    WritingTracker* tracker() const { return m_tracker; }
    QLabel* field() const { return m_field; }
    WritingStatsWindow* statsWindow() const;

    void showStats();
    void shutdown();

    // The 小黑屋 sittings, as kept on disk.
    const SittingLog& sittings() const { return m_sittings; }
    // Keeps a sitting (a new one, or the end of one kept at its start) and
    // shows it in 写作统计. A failed write is logged and told in the field;
    // it never stops the sitting or the program.
    bool recordSitting(const SittingRecord& record, QString* error = nullptr);
    // "今日新增：N / 目标 M" ("目标 未设" without a goal).
    static QString fieldText(qint64 written, qint64 goal);

private:
    void update();

    const Clock* m_clock;
    QMainWindow* m_mainWindow;
    WritingTracker* m_tracker;
    QLabel* m_field;
    QTimer* m_later; // the field's next update while typing goes on
    QPointer<WritingStatsWindow> m_window;
    QString m_sittingsPath;
    SittingLog m_sittings;
    bool m_sittingsUsable = true;
};

} // namespace yz::progress
