/*
 * Draws one bar per day for a run of consecutive days ending at `m_last`, on a scale whose top is
 * the larger of the goal and the best day, with the goal as a dashed line across the bars.
 * `setDays` stores the figures, builds the tooltip and asks for a repaint. `paintEvent` then lays
 * everything out from `barsArea`, `scaleTop` and `labels`. `labels` is public and works from the
 * same area and scale as the painting, so where the two figures land can be checked without
 * painting.
 */
#include "day_bars_chart.h"

#include <QPainter>

namespace yz::progress {

DayBarsChart::DayBarsChart(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(140);
}

// Index i maps to the date `last` minus (size − 1 − i): with 7 values, i = 0 is six days before
// `last`. Negative days are listed here even though no bar is drawn for them.
void DayBarsChart::setDays(const QDate& last, const QList<qint64>& values, qint64 goal) {
    m_last = last;
    m_values = values;
    m_goal = goal;
    QStringList tip;
    for (int i = 0; i < values.size(); ++i) {
        if (values.at(i) != 0)
            tip << QStringLiteral("%1：%2 字")
                       .arg(last.addDays(i - values.size() + 1).toString(QStringLiteral("M月d日")))
                       .arg(values.at(i));
    }
    setToolTip(tip.isEmpty() ? QStringLiteral("这些天还没有写作记录") : tip.join(QLatin1Char('\n')));
    update();
}

QRect DayBarsChart::barsArea() const {
    const QFontMetrics fm = fontMetrics();
    // An 8 px margin on each side; the top keeps one text line for the figures drawn above the
    // bars, and the bottom keeps one line plus 4 px for the date names.
    return rect().adjusted(8, 8 + fm.height(), -8, -(fm.height() + 4));
}

qint64 DayBarsChart::scaleTop() const {
    // The top is at least 1, so the divisions below never divide by zero. With goal 500 and a best
    // day of 800 the top is 800; with goal 1000 it is 1000, which puts the goal line at the top of
    // the area.
    qint64 top = qMax<qint64>(m_goal, 1);
    for (qint64 v : m_values)
        top = qMax(top, v);
    return top;
}

DayBarsChart::Labels DayBarsChart::labels() const {
    const QFontMetrics fm = fontMetrics();
    const QRect area = barsArea();
    qint64 most = 0;
    for (qint64 v : m_values)
        most = qMax(most, v);
    Labels l;
    l.mostText = QStringLiteral("最多 %1 字").arg(most);
    l.most = QRect(area.left(), 2, fm.horizontalAdvance(l.mostText), fm.height());
    if (m_goal <= 0)
        return l;
    l.goalText = QStringLiteral("目标 %1").arg(m_goal);
    const int width = fm.horizontalAdvance(l.goalText);
    const int line = area.bottom() - int(double(area.height()) * double(m_goal) / double(scaleTop()));
    // A goal above every day puts its line at the top, right under the best
    // day's figure: the goal's figure moves to the right end of its line
    // then, or below the line where the chart is too narrow for both.
    const int above = line - 2 - fm.height();
    const QRect candidates[] = {QRect(area.left(), above, width, fm.height()),
                                QRect(area.right() + 1 - width, above, width, fm.height()),
                                QRect(area.left(), line + 2, width, fm.height())};
    // If all three candidates overlap the best day's figure, the place below the line is kept.
    l.goal = candidates[2];
    for (const QRect& place : candidates) {
        if (!place.intersects(l.most)) {
            l.goal = place;
            break;
        }
    }
    return l;
}

void DayBarsChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const int n = int(m_values.size());
    if (n == 0)
        return;
    const QFontMetrics fm = fontMetrics();
    const int labelH = fm.height() + 4;
    const QRect area = barsArea();
    const qint64 top = scaleTop();
    // Each day gets an equal slot of the width; for example 544 px over 30 days gives about 18.1
    // px per slot.
    const double slot = double(area.width()) / n;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        const qint64 v = m_values.at(i);
        if (v <= 0)
            continue;
        const double h = double(area.height()) * double(v) / double(top);
        // The bar takes the middle 70% of its slot, leaving 15% on each side.
        const QRectF bar(area.left() + i * slot + slot * 0.15, area.bottom() - h, slot * 0.7, h);
        // The bar's colour changes only when a goal is set and the day reaches it.
        p.setBrush(m_goal > 0 && v >= m_goal ? QColor(0x2e, 0x8b, 0x57) : QColor(0x46, 0x82, 0xb4));
        p.drawRect(bar);
    }
    p.setPen(palette().color(QPalette::Text));
    // Every seventh day is named under its bar, the last one always.
    for (int i = n - 1; i >= 0; i -= 7) {
        const QString label = m_last.addDays(i - n + 1).toString(QStringLiteral("M/d"));
        // The box reaches 20 px past the slot on each side, so a date wider than a narrow slot is
        // centred rather than clipped.
        const QRectF box(area.left() + i * slot - 20, area.bottom() + 2, slot + 40, labelH);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, label);
    }
    const Labels l = labels();
    if (m_goal > 0) {
        const double y = area.bottom() - double(area.height()) * double(m_goal) / double(top);
        p.setPen(QPen(QColor(0xd2, 0x69, 0x1e), 1, Qt::DashLine));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.drawText(l.goal, Qt::AlignLeft | Qt::AlignVCenter, l.goalText);
    }
    p.setPen(palette().color(QPalette::Text));
    p.drawText(l.most, Qt::AlignLeft | Qt::AlignVCenter, l.mostText);
}

} // namespace yz::progress
