#include "editor/page/text_repaint_limiter.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsTextItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace yz::editor {

TextRepaintLimiter::TextRepaintLimiter(QGraphicsTextItem* item) : QObject(item), m_item(item) {}

void TextRepaintLimiter::follow(QTextDocument* text) {
    if (m_text) {
        disconnect(m_text, nullptr, this, nullptr);
        disconnect(m_text->documentLayout(), nullptr, this, nullptr);
    }
    m_text = text;
    m_changeFrom = -1;
    // QGraphicsTextItem keeps its text control as its own child and wires the
    // layout's repaint requests straight to it. Where that is not so (another
    // Qt), the requests stay as they are: correct, only larger.
    m_control = nullptr;
    for (QObject* child : m_item->children())
        if (child->inherits("QWidgetTextControl"))
            m_control = child;
    if (!text || !m_control)
        return;
    QAbstractTextDocumentLayout* layout = text->documentLayout();
    if (!QObject::disconnect(layout, SIGNAL(update(QRectF)), m_control, nullptr))
        return;
    connect(layout, &QAbstractTextDocumentLayout::update, this, [this](const QRectF& rect) {
        QMetaObject::invokeMethod(m_control, "updateRequest", Qt::DirectConnection,
                                  Q_ARG(QRectF, narrowed(rect)));
    });
    // Announced before the layout runs, so the paragraph's old extent is
    // still known here. An edit that adds or joins paragraphs is left to
    // the layout's own request: the old extent of a joined one is gone.
    m_blockCount = text->blockCount();
    connect(text, &QTextDocument::contentsChange, this, [this](int from, int, int) {
        const int blocks = m_text->blockCount();
        const QTextBlock block = m_text->findBlock(from);
        const bool known =
            blocks == m_blockCount && block.isValid() && block.layout() && block.layout()->lineCount() > 0;
        m_blockCount = blocks;
        m_changeFrom = known ? from : -1;
        m_changeRevision = m_text->revision();
        m_oldBlockBottom = known ? m_text->documentLayout()->blockBoundingRect(block).bottom() : -1;
    });
}

QRectF TextRepaintLimiter::narrowed(const QRectF& rect) {
    // Only the request that follows the edit just announced is narrowed; any
    // other (a layout step, a format change) goes through whole.
    const bool fresh = m_text && m_changeFrom >= 0 && m_changeRevision == m_text->revision();
    const int from = m_changeFrom;
    m_changeFrom = -1;
    if (!fresh)
        return rect;
    const QTextBlock block = m_text->findBlock(from);
    QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (!layout || layout->lineCount() == 0 || block.blockFormat().hasProperty(QTextFormat::PageBreakPolicy))
        return rect;
    // In a table a cell's new text can move every column and row: the
    // whole table is repainted.
    if (m_text->frameAt(from) != m_text->rootFrame())
        return rect;
    const QRectF blockRect = m_text->documentLayout()->blockBoundingRect(block);
    // Not the request of a change inside this paragraph: leave it alone.
    if (rect.top() > blockRect.top() + 0.5 || rect.bottom() < blockRect.bottom())
        return rect;
    const QTextLine line = layout->lineForTextPosition(from - block.position());
    if (!line.isValid())
        return rect;
    QRectF result = rect;
    const QTextLine before = layout->lineAt(std::max(0, line.lineNumber() - 1));
    result.setTop(std::max(rect.top(), layout->position().y() + before.y()));
    // Below the paragraph only what it covered before or covers now; later
    // paragraphs that moved already bound the request themselves.
    if (!block.next().isValid())
        result.setBottom(std::max(blockRect.bottom(), m_oldBlockBottom) + 1);
    return result;
}

} // namespace yz::editor
