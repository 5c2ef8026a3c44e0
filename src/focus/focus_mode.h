#pragma once

#include "focus_settings.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QLabel;
class QMainWindow;
class QTimer;
class QWidget;

namespace yz::editor {
class DocumentEditor;
}

namespace yz::focus {

class TypewriterScroller;

// 专注模式: the page alone on the whole screen in the page's own colour.
// Menus, status bar, tool bars, docks and the catalog's windows go away;
// the menu bar comes back while the pointer is at the top edge, the status
// bar at the bottom edge. Today's figures sit in a corner. Leaving puts the
// window back exactly as it was.
class FocusMode : public QObject {
    Q_OBJECT
public:
    struct Host {
        QMainWindow* window = nullptr;
        editor::DocumentEditor* editor = nullptr;
        // The editor over the window's whole inside, or back in its place.
        std::function<void(bool)> fillWindow;
        // The floating windows (edge button, catalog) away, or back.
        std::function<void(bool)> keepFloatingAway;
        // The page background the author chose.
        std::function<QColor()> pageColour;
        QString settingsPath; // 设置/专注模式.ini
    };

    explicit FocusMode(const Host& host, QObject* parent = nullptr);
    ~FocusMode() override;

    bool isActive() const { return m_active; }
    void enter();
    // Leaves without asking anybody (the guard has agreed, or the program ends).
    void leave();
    // F11, Esc, the menu item: leaves when the guard (小黑屋) lets it.
    // True when focus mode is over.
    bool requestLeave();
    void toggle();
    // Asked before F11 or Esc leaves; false keeps the author in.
    void setLeaveGuard(std::function<bool()> guard) { m_leaveGuard = std::move(guard); }

    // The corner's text, asked twice a second while focus mode is on.
    void setCornerSource(std::function<QString()> source) { m_cornerSource = std::move(source); }
    void refreshCorner();
    QLabel* corner() const { return m_corner; }
    // A passing word in the middle of the top of the page (goal met).
    void showNotice(const QString& text);
    QLabel* notice() const { return m_notice; }

    TypewriterScroller* typewriter() const { return m_typewriter; }
    // 打字机滚动 for the mode the window is in now, kept in the settings.
    bool typewriterOn() const;
    void setTypewriterOn(bool on);
    const FocusSettings& settings() const { return m_settings; }

Q_SIGNALS:
    void entered();
    void left();
    // What 打字机滚动 is now (a mode change, or the author's choice).
    void typewriterChanged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Before {
        Qt::WindowStates state;
        QRect geometry;
        bool menuBar = true;
        bool statusBar = true;
        QList<QPair<QPointer<QWidget>, bool>> bars; // tool bars and docks
        QColor desk;
    };
    void revealEdges(const QPoint& globalPosition);
    void placeOverlays();
    void styleOverlays();
    void applyTypewriter();

    Host m_host;
    FocusSettings m_settings;
    TypewriterScroller* m_typewriter;
    QLabel* m_corner;
    QLabel* m_notice;
    QTimer* m_cornerTimer;
    QTimer* m_noticeTimer;
    std::function<QString()> m_cornerSource;
    std::function<bool()> m_leaveGuard;
    Before m_before;
    bool m_active = false;
    bool m_leaving = false;
};

} // namespace yz::focus
