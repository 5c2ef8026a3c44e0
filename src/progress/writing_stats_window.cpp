/*
 * Builds the 写作统计 window and refills it from the tracker's history and, when given, the sitting
 * log. The constructor lays out the summary label, goal box, 30-day chart, year calendar, per-book
 * table and the optional sittings widgets. It then connects the goal box to the tracker's setGoal
 * and the tracker's changed signal to reload. reload() recomputes WritingStats for the clock's
 * today and hands the figures to each widget, and reloadSittings() refills the sittings rows. The
 * tracker, clock and sitting log are held as raw pointers and used on every reload, so they must
 * stay alive as long as the window.
 */
#include "writing_stats_window.h"

#include "day_bars_chart.h"
#include "platform/clock.h"
#include "sitting_log.h"
#include "writing_stats.h"
#include "writing_tracker.h"
#include "year_calendar.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace yz::progress {

namespace {
// At most this many sittings are listed in the table; the summary line above it still counts every
// sitting in the log.
constexpr int kSittingsShown = 20;

// A right-aligned cell for a number, so figures in a column line up by their last digit.
QTableWidgetItem* figure(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

// Qt::Window makes this a separate top-level window even with a parent. When `sittings` is null,
// the sittings label and table stay null and reloadSittings() returns at once.
WritingStatsWindow::WritingStatsWindow(WritingTracker* tracker, const Clock* clock, QWidget* parent,
                                       const SittingLog* sittings)
    : QWidget(parent, Qt::Window), m_tracker(tracker), m_clock(clock), m_sittings(sittings) {
    setObjectName(QStringLiteral("写作统计"));
    setWindowTitle(QStringLiteral("写作统计"));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("写作概况"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);

    m_goal = new QSpinBox(this);
    m_goal->setObjectName(QStringLiteral("每日目标框"));
    // The range starts at 0 so that 0 shows the special text 不设目标, matching the rest of the code,
    // where only a goal above 0 counts as set.
    m_goal->setRange(0, 1000000);
    m_goal->setSingleStep(500);
    m_goal->setSuffix(QStringLiteral(" 字"));
    m_goal->setSpecialValueText(QStringLiteral("不设目标"));
    m_goal->setAccessibleName(QStringLiteral("每日目标"));
    m_goal->setAccessibleDescription(QStringLiteral("每天想写的字数；状态栏的“今日新增”与它相比"));
    // Capped at twice the width of the widest value's text, so the box does not stretch across the
    // whole form row.
    m_goal->setMaximumWidth(m_goal->fontMetrics().horizontalAdvance(QStringLiteral("1000000 字")) * 2);

    m_chart = new DayBarsChart(this);
    m_chart->setObjectName(QStringLiteral("近30天"));
    m_calendar = new YearCalendar(this);
    m_calendar->setObjectName(QStringLiteral("近一年"));

    // Starts with no rows; reload() sets one row per book.
    m_books = new QTableWidget(0, 3, this);
    m_books->setObjectName(QStringLiteral("各书合计"));
    m_books->setHorizontalHeaderLabels(
        {QStringLiteral("书"), QStringLiteral("手写净增（字）"), QStringLiteral("粘贴（字）")});
    m_books->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The figures' columns as wide as their titles and figures, in any font.
    m_books->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_books->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_books->verticalHeader()->hide();
    m_books->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_books->setMinimumHeight(120);
    m_books->setAccessibleName(QStringLiteral("各书合计"));
    m_books->setAccessibleDescription(QStringLiteral("每本书累计手写净增和粘贴的字数"));

    auto* goalRow = new QFormLayout;
    goalRow->addRow(QStringLiteral("每日目标："), m_goal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addLayout(goalRow);
    layout->addWidget(new QLabel(QStringLiteral("近30天"), this));
    layout->addWidget(m_chart, 2);
    layout->addWidget(new QLabel(QStringLiteral("近一年"), this));
    layout->addWidget(m_calendar);
    layout->addWidget(new QLabel(QStringLiteral("各书合计"), this));
    layout->addWidget(m_books, 1);
    // Without a sitting log, neither the sittings label nor the table is created or added to the
    // layout.
    if (m_sittings) {
        m_sittingsSummary = new QLabel(this);
        m_sittingsSummary->setObjectName(QStringLiteral("小黑屋概况"));
        m_sittingsTable = new QTableWidget(0, 5, this);
        m_sittingsTable->setObjectName(QStringLiteral("小黑屋记录"));
        m_sittingsTable->setHorizontalHeaderLabels({QStringLiteral("开始"), QStringLiteral("目标"),
                                                    QStringLiteral("写了（字）"),
                                                    QStringLiteral("用时（分钟）"), QStringLiteral("结果")});
        m_sittingsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        m_sittingsTable->horizontalHeader()->setStretchLastSection(true);
        m_sittingsTable->verticalHeader()->hide();
        m_sittingsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_sittingsTable->setMinimumHeight(100);
        m_sittingsTable->setAccessibleName(QStringLiteral("小黑屋记录"));
        m_sittingsTable->setAccessibleDescription(QStringLiteral("最近的小黑屋：目标、写了多少、是否达成"));
        layout->addWidget(m_sittingsSummary);
        layout->addWidget(m_sittingsTable, 1);
    }

    // The goal is kept once the author has settled on it, not at every
    // step of the arrows.
    connect(m_goal, &QSpinBox::editingFinished, this, [this] { m_tracker->setGoal(m_goal->value()); });
    // While the box has focus, only editingFinished keeps the goal. A change that arrives without
    // focus is kept at once, since no editingFinished may follow it. reload() blocks signals when
    // it sets the value, so its own setValue never comes back here.
    connect(m_goal, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_goal->hasFocus())
            m_tracker->setGoal(value);
    });
    // Every keystroke changes today's figure; a hidden window waits until
    // it is shown again.
    connect(m_tracker, &WritingTracker::changed, this, [this] {
        if (isVisible())
            reload();
    });
    // The first fill, so the window shows figures before any change arrives.
    reload();
    // Never taller or wider than the screen: at a large scale a screen may
    // show less than the window would like, and its bottom would be lost.
    const QScreen* shownOn = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // The result is the smaller of 640 and 90% of the available space in each direction. For
    // example, on a screen with 1280×600 free, the bound is 1152×540, so the window opens at
    // 640×540.
    const QSize wanted(640, 640);
    resize(shownOn ? wanted.boundedTo(shownOn->availableGeometry().size() * 0.9) : wanted);
}

void WritingStatsWindow::reload() {
    // Today comes from the clock. If the history holds days after it, WritingStats leaves them out
    // of the current streak.
    const QDate today = m_clock->now().date();
    const WritingHistory& history = m_tracker->history();
    const WritingStats s = WritingStats::of(history, today);

    QStringList lines;
    lines << QStringLiteral("今日新增：%1 字（另粘贴 %2 字）").arg(s.todayWritten).arg(s.todayPasted);
    lines << QStringLiteral("连续写作：%1 天　最长连续：%2 天").arg(s.currentStreak).arg(s.longestStreak);
    if (s.bestDay.isValid())
        lines << QStringLiteral("最佳单日：%1，%2 字")
                     .arg(s.bestDay.toString(QStringLiteral("yyyy年M月d日")))
                     .arg(s.bestDayWritten);
    else
        lines << QStringLiteral("最佳单日：还没有");
    lines << QStringLiteral("累计：手写净增 %1 字，粘贴 %2 字，写作 %3 天")
                 .arg(s.totalWritten)
                 .arg(s.totalPasted)
                 .arg(s.daysWritten);
    // This line is shown only while a goal is set, because daysGoalMet stays 0 without one.
    if (history.goal() > 0)
        lines << QStringLiteral("达到目标的日子：%1 天").arg(s.daysGoalMet);
    // A read or save failure from the tracker is shown as the last line of the summary.
    if (!m_tracker->problem().isEmpty())
        lines << m_tracker->problem();
    m_summary->setText(lines.join(QLatin1Char('\n')));

    // The box is not overwritten while the author is editing it. The goal is clipped to the box's
    // maximum before the narrowing to int, since a goal read from the file may be larger.
    if (!m_goal->hasFocus()) {
        const QSignalBlocker quiet(m_goal);
        m_goal->setValue(int(qMin<qint64>(history.goal(), m_goal->maximum())));
    }
    // Thirty values, oldest first, with today as the last bar.
    m_chart->setDays(today, WritingStats::lastDays(history, today, 30), history.goal());
    QHash<QDate, qint64> year;
    // The calendar's first day is at most 370 days before today (a Sunday today: 6 days back to
    // Monday plus 52 weeks). Starting 371 days back therefore covers every cell. Days after today
    // are also copied, but the calendar paints none of them.
    for (auto d = history.days().lowerBound(today.addDays(-371)); d != history.days().cend(); ++d)
        year.insert(d.key(), history.day(d.key()).written);
    m_calendar->setDays(today, year, history.goal());

    reloadSittings();
    // perBook is a QMap ordered by key, so the empty key, text of no chapter, comes first as
    // （未归入章节）.
    m_books->setRowCount(int(s.perBook.size()));
    int row = 0;
    for (auto it = s.perBook.cbegin(); it != s.perBook.cend(); ++it, ++row) {
        const QString name = it.key().isEmpty() ? QStringLiteral("（未归入章节）") : it.key();
        m_books->setItem(row, 0, new QTableWidgetItem(name));
        auto* written = new QTableWidgetItem(QString::number(it->written));
        written->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_books->setItem(row, 1, written);
        auto* pasted = new QTableWidgetItem(QString::number(it->pasted));
        pasted->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_books->setItem(row, 2, pasted);
    }
}

void WritingStatsWindow::reloadSittings() {
    if (!m_sittings)
        return;
    // The summary counts every sitting in the log, not only the rows shown below it.
    const int total = int(m_sittings->sittings().size());
    m_sittingsSummary->setText(
        total == 0
            ? QStringLiteral("小黑屋：还没有")
            : QStringLiteral("小黑屋：共 %1 次，达成目标 %2 次").arg(total).arg(m_sittings->metCount()));
    const QList<SittingRecord> shown = m_sittings->recent(kSittingsShown);
    m_sittingsTable->setRowCount(int(shown.size()));
    for (int row = 0; row < shown.size(); ++row) {
        const SittingRecord& r = shown.at(row);
        m_sittingsTable->setItem(row, 0,
                                 new QTableWidgetItem(r.start.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        m_sittingsTable->setItem(row, 1, figure(SittingLog::goalText(r)));
        m_sittingsTable->setItem(row, 2, figure(QString::number(r.words)));
        m_sittingsTable->setItem(row, 3, figure(QString::number(r.minutes)));
        m_sittingsTable->setItem(row, 4, new QTableWidgetItem(SittingLog::outcomeText(r)));
    }
}

} // namespace yz::progress
