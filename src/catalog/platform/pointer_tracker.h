#pragma once

#include <QObject>
#include <QPoint>

namespace yz::catalog {

// Where the mouse pointer is on the screen, read ten times a second by the
// edge button. Under X each QCursor::pos() is a round trip to the server,
// a tenth of the program's idle work. While the pointer is over one of the
// program's own windows every move reaches the program anyway, and the last
// one answers; once it has left them, the server is asked.
class PointerTracker : public QObject {
    Q_OBJECT

public:
    explicit PointerTracker(QObject* parent = nullptr);

    QPoint position() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_known = false;
    QPoint m_position;
};

} // namespace yz::catalog
