/*
 * Paints a year of days as a grid of 53 week columns by 7 weekday rows, Monday at the top, ending
 * on the last day passed to setDays. Each cell is shaded by the amount written that day. setDays
 * stores the figures and the largest one, then schedules a repaint. cellRect and dateAt map
 * between dates and pixels using the same margins, taken from the label font, so the painted cells
 * and the tooltips agree.
 */
#include "year_calendar.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace yz::progress {

namespace {
constexpr int kCell = 11;
constexpr int kGap = 2;
constexpr int kWeeks = 53;

// A per-channel linear blend: a share of 0 gives `a`, 1 gives `b`, and 0.1 gives a colour a tenth
// of the way from `a` to `b`. The alpha of both is dropped.
QColor mixed(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share));
}
} // namespace

YearCalendar::YearCalendar(QWidget* parent) : QWidget(parent) {
    // A fixed height keeps the widget at sizeHint's seven rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont YearCalendar::labelFont() const {
    QFont small = font();
    // pointSizeF() is negative for a font sized in pixels, which is then left unchanged. Otherwise
    // the label font is 80% of the widget's font but never under 6 points: 10 pt becomes 8 pt, and
    // 7 pt becomes 6 pt.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(qMax(6.0, small.pointSizeF() * 0.8));
    return small;
}

int YearCalendar::left() const {
    // The left margin is one weekday label's width plus a 6 px gap.
    return QFontMetrics(labelFont()).horizontalAdvance(QStringLiteral("五")) + 6;
}

int YearCalendar::top() const {
    return QFontMetrics(labelFont()).height() + 3;
}

QSize YearCalendar::sizeHint() const {
    // Each of the 53 columns and 7 rows is 13 px (cell plus gap), with 4 px spare at the right and
    // bottom.
    return {left() + kWeeks * (kCell + kGap) + 4, top() + 7 * (kCell + kGap) + 4};
}

void YearCalendar::setDays(const QDate& last, const QHash<QDate, qint64>& written, qint64 goal) {
    m_last = last;
    m_written = written;
    m_goal = goal;
    m_most = 0;
    for (qint64 v : written)
        m_most = qMax(m_most, v);
    update();
}

QDate YearCalendar::firstDay() const {
    // The Monday of the week 52 weeks before the last day's week.
    return m_last.addDays(-(m_last.dayOfWeek() - 1) - 7 * (kWeeks - 1));
}

QRect YearCalendar::cellRect(const QDate& date) const {
    if (!m_last.isValid() || date < firstDay() || date > m_last)
        return {};
    const qint64 offset = firstDay().daysTo(date);
    const int week = int(offset / 7);
    const int day = int(offset % 7);
    return {left() + week * (kCell + kGap), top() + day * (kCell + kGap), kCell, kCell};
}

QDate YearCalendar::dateAt(const QPoint& point) const {
    if (!m_last.isValid() || point.x() < left() || point.y() < top())
        return {};
    // A gap belongs to the cell before it, so a point in a gap maps to the previous day. A slot
    // past the last day in the final column gives an invalid date.
    const int week = (point.x() - left()) / (kCell + kGap);
    const int day = (point.y() - top()) / (kCell + kGap);
    if (week >= kWeeks || day >= 7)
        return {};
    const QDate date = firstDay().addDays(week * 7 + day);
    return date <= m_last ? date : QDate();
}

QColor YearCalendar::colourOf(qint64 written) const {
    if (written <= 0)
        return mixed(palette().color(QPalette::Base), palette().color(QPalette::Text), 0.1);
    // Four shades: a quarter of the best day each, or of the goal when set.
    const qint64 scale = m_goal > 0 ? m_goal : qMax<qint64>(m_most, 1);
    const double share = double(written) / double(scale);
    if (share >= 1.0)
        return QColor(0x21, 0x6e, 0x39);
    if (share >= 0.5)
        return QColor(0x30, 0xa1, 0x4e);
    if (share >= 0.25)
        return QColor(0x40, 0xc4, 0x63);
    return QColor(0x9b, 0xe9, 0xa8);
}

void YearCalendar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    if (!m_last.isValid())
        return;
    p.setPen(palette().color(QPalette::Text));
    p.setFont(labelFont());
    const QStringList weekdays{QStringLiteral("一"), QStringLiteral("三"), QStringLiteral("五")};
    for (int i = 0; i < 3; ++i)
        p.drawText(QRect(0, top() + 2 * i * (kCell + kGap) - kGap, left() - 4, kCell + 2 * kGap),
                   Qt::AlignRight | Qt::AlignVCenter, weekdays.at(i));
    int lastMonth = -1;
    for (QDate d = firstDay(); d <= m_last; d = d.addDays(1)) {
        const QRect cell = cellRect(d);
        p.fillRect(cell, colourOf(m_written.value(d)));
        // A month's name goes over the first Monday column that falls in a month different from
        // the last one labelled. Starting at -1 makes the first Monday always get a label.
        if (d.dayOfWeek() == 1 && d.month() != lastMonth) {
            lastMonth = d.month();
            p.drawText(QRect(cell.left(), 0, 4 * (kCell + kGap), top() - 2), Qt::AlignLeft | Qt::AlignBottom,
                       QStringLiteral("%1月").arg(d.month()));
        }
    }
}

bool YearCalendar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QDate date = dateAt(help->pos());
        if (date.isValid())
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("%1：%2 字")
                                   .arg(date.toString(QStringLiteral("yyyy年M月d日")))
                                   .arg(m_written.value(date)),
                               this);
        else
            QToolTip::hideText();
        // Every tooltip event is consumed here. Outside any day, the tip is hidden rather than
        // left showing the last date.
        return true;
    }
    return QWidget::event(event);
}

} // namespace yz::progress
