#include "edge_button_window.h"

#include "catalog/catalog_pictures.h"
#include "catalog/placement.h"
#include "catalog/platform/color_key_window.h"
#include "catalog/platform/pointer_tracker.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace yz::catalog {

EdgeButtonWindow::EdgeButtonWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_button(new QToolButton(this)), m_timer(new QTimer(this)), m_pointer(new PointerTracker(this)) {
    setObjectName(QStringLiteral("边缘按钮窗口"));
    setFixedSize(Placement::kEdgeSize, Placement::kEdgeSize);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, CatalogPictures::kTransparentKey);
    setPalette(ground);
    setAutoFillBackground(true);

    const QPixmap face = CatalogPictures::edgeFace();
    m_button->setObjectName(QStringLiteral("边缘图片按钮"));
    m_button->setGeometry(0, 1, 50, 50);
    m_button->setIcon(face);
    m_button->setIconSize(face.size());
    m_button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setToolTip(QStringLiteral("显示书籍目录"));
    m_button->setAccessibleName(QStringLiteral("书籍目录"));
    m_button->setAccessibleDescription(QStringLiteral("显示书籍目录"));
    connect(m_button, &QToolButton::clicked, this, &EdgeButtonWindow::clicked);

    ColorKeyWindow::apply(this, face, m_button->pos());

    m_timer->setObjectName(QStringLiteral("边缘时钟"));
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &EdgeButtonWindow::tick);
    m_timer->start();
}

void EdgeButtonWindow::setTop(int top) {
    m_top = top;
    move(x(), top);
}

void EdgeButtonWindow::slide(QPoint mouse, int screenHeight) {
    // Moved on every tick, visible or not. The top is the one start-up chose:
    // a window manager may place the button anew when it is shown again after
    // the catalog was open, and the next tick puts it back.
    // A move to where it stands would still go to the window system.
    const QPoint place(Placement::edgeLeft(mouse, screenHeight), m_top);
    if (pos() != place)
        move(place);
}

void EdgeButtonWindow::tick() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    slide(m_pointer->position(), screen ? screen->geometry().height() : 0);
}

} // namespace yz::catalog
