#pragma once

#include <QMainWindow>
#include <functional>

namespace yz {
class Prompter;
}
namespace yz::editor {
class DocumentEditor;
}

namespace yz::app {

class MainMenu;

// The start-up window: the editor `办公组件1` filling it and the main menu.
// It decides nothing itself: closing asks the close guard.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Prompter* prompter, QWidget* parent = nullptr);
    ~MainWindow() override;

    editor::DocumentEditor* editor() const { return m_editor; }
    MainMenu* menu() const { return m_menu.get(); }

    // Where the editor goes for a window of this outer size.
    static QRect editorGeometryFor(const QSize& outerSize);

    // "全屏显示" (F11): full screen, and back to maximised or normal as before.
    void toggleFullScreen();

    // In 专注模式 the editor covers the window's whole inside, whatever of
    // menu and status bar shows; otherwise it keeps its usual place.
    void setEditorFillsWindow(bool fills);
    bool editorFillsWindow() const { return m_editorFills; }

    // Asked on every close request; true lets the window close.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

Q_SIGNALS:
    // The close was allowed; the shut-down steps run before the window goes.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEditor();
    void syncFullScreenCheck();

    editor::DocumentEditor* m_editor;
    std::unique_ptr<MainMenu> m_menu;
    std::function<bool()> m_closeGuard;
    bool m_editorFills = false;
};

} // namespace yz::app
