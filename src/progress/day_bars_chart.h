#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

namespace yz::progress {

// Bars of the characters written on each of the last days, the goal drawn
// as a line across them; days of net deletion stay empty.
class DayBarsChart : public QWidget {
    Q_OBJECT
public:
    explicit DayBarsChart(QWidget* parent = nullptr);

    // `values` oldest first, the last one for `last`.
    void setDays(const QDate& last, const QList<qint64>& values, qint64 goal);
    const QList<qint64>& values() const { return m_values; }

    QSize sizeHint() const override { return {560, 180}; }

    // The two figures written over the bars and where they go: the best of
    // these days at the top left, the goal beside its line, moved aside or
    // under the line where the two would cover each other.
    struct Labels {
        QString mostText;
        QRect most;
        QString goalText; // empty without a goal
        QRect goal;
    };
    Labels labels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect barsArea() const;
    qint64 scaleTop() const;

    QDate m_last;
    QList<qint64> m_values;
    qint64 m_goal = 0;
};

} // namespace yz::progress
