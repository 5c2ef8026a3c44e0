#pragma once

#include <QDialog>

class QLineEdit;
class QSlider;

namespace yz::editor {
class DocumentEditor;
}

namespace yz::appearance {

// The zoom window: a slider from 10 to 400 and a box for the percent. Every
// change takes effect in the editor at once.
class ZoomWindow : public QDialog {
    Q_OBJECT
public:
    ZoomWindow(editor::DocumentEditor* editor, QWidget* owner);

    QSlider* slider() const { return m_slider; }
    QLineEdit* box() const { return m_box; }

    // Reads the box as the author left it (Enter or focus leaving the box).
    void applyBox();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sliderStep();

    editor::DocumentEditor* m_editor;
    QSlider* m_slider;
    QLineEdit* m_box;
};

} // namespace yz::appearance
