/*
 * Builds a fixed-size modal zoom dialog whose slider and percent box both set the editor's zoom at
 * once. Slider moves go through sliderStep, which copies the position into the box and the editor.
 * The box is read only on Enter or when it loses focus: it is clamped, pushed into the slider with
 * the slider's signal blocked, and then sliderStep runs by hand so the editor is set exactly once.
 */
#include "zoom_window.h"

#include "editor/document_editor.h"
#include "zoom_box_rules.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace yz::appearance {

ZoomWindow::ZoomWindow(editor::DocumentEditor* editor, QWidget* owner) : QDialog(owner), m_editor(editor) {
    setObjectName(QStringLiteral("缩放窗口"));
    // A blank caption: Qt would put the program's name into an empty one.
    setWindowTitle(QStringLiteral(" "));
    setModal(true);
    setFixedSize(362, 87);
    // A small tool window: a caption and a close box, nothing to maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("比例滑块条"));
    m_slider->setGeometry(8, 8, 280, 20);
    m_slider->setRange(ZoomBoxRules::minimum, ZoomBoxRules::maximum);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(10);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(10);
    m_slider->setAccessibleName(QStringLiteral("显示比例"));
    m_slider->setAccessibleDescription(QStringLiteral("页面显示比例，10% 到 400%"));

    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("比例编辑框"));
    m_box->setGeometry(294, 10, 32, 16);
    m_box->setFrame(false);
    m_box->setAccessibleName(QStringLiteral("显示比例（%）"));
    m_box->setAccessibleDescription(QStringLiteral("输入 10 到 400 的百分数，回车生效"));
    m_box->installEventFilter(this);

    auto* percent = new QLabel(QStringLiteral("%"), this);
    percent->setObjectName(QStringLiteral("百分号标签"));
    percent->setGeometry(328, 9, 16, 16);

    // The scale labels are placed by hand under the slider, so moving or resizing the slider means
    // moving them too.
    const struct {
        const char* text;
        int left;
        int width;
    } scale[] = {{"10", 8, 16}, {"100", 69, 24}, {"200", 135, 24}, {"300", 203, 24}, {"400", 270, 24}};
    for (const auto& mark : scale) {
        auto* label = new QLabel(QString::fromLatin1(mark.text), this);
        label->setObjectName(QStringLiteral("刻度标签") + QString::fromLatin1(mark.text));
        label->setGeometry(mark.left, 32, mark.width, 16);
    }

    connect(m_slider, &QSlider::valueChanged, this, &ZoomWindow::sliderStep);
    // Opening: the slider shows the editor's zoom, and the step runs even
    // when the position did not move.
    const QSignalBlocker quiet(m_slider);
    // QSlider clamps the value into 10..400, so a zoom outside that range comes back to the editor
    // clamped through sliderStep.
    m_slider->setValue(m_editor->zoom());
    sliderStep();
}

void ZoomWindow::sliderStep() {
    m_box->setText(QString::number(m_slider->value()));
    m_editor->setZoom(m_slider->value());
}

void ZoomWindow::applyBox() {
    // Clamping first means the box shows the value the editor will get, for example "500" becomes
    // "400".
    m_box->setText(ZoomBoxRules::clamped(m_box->text()));
    const QSignalBlocker quiet(m_slider);
    // Blocked so that sliderStep runs once below, not twice. A typed "37.9" puts the slider at 37,
    // and sliderStep then rewrites the box to "37".
    m_slider->setValue(ZoomBoxRules::sliderPosition(m_box->text()));
    sliderStep();
}

bool ZoomWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box) {
        // Losing focus applies the box but does not consume the event, so the focus change itself
        // still happens.
        if (event->type() == QEvent::FocusOut) {
            applyBox();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                applyBox();
                return true; // Enter here sets the zoom; it does not close the window
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace yz::appearance
