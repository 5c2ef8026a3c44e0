#pragma once

#include <QObject>
#include <QPointer>

class QTimer;

namespace yz::editor {
class PageView;
}

namespace yz::focus {

// 打字机滚动: after every key, input-method commit, click or edit, the page
// scrolls so the caret's line sits at the vertical middle of the view. The
// view gets half a screen of desk above the first page and below the last,
// so the first and the last line can get there too. Scrolling with the wheel
// or the scroll bar is left alone until the next key.
class TypewriterScroller : public QObject {
    Q_OBJECT
public:
    explicit TypewriterScroller(editor::PageView* view, QObject* parent = nullptr);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Brings the caret's line to the middle now (tests; after a mode change).
    void centreNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void updateMargin();

    QPointer<editor::PageView> m_view;
    QTimer* m_later;
    bool m_enabled = false;
};

} // namespace yz::focus
