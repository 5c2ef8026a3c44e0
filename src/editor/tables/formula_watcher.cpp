/*
 * Recomputes table formulas after edits. It watches contentsChange on every sheet and queues each
 * table with formulas that encloses the changed position. A zero-interval single-shot timer then
 * recomputes them once control returns to the event loop, so a burst of changes costs one
 * recompute per table. m_busy keeps the recompute's own edits from queuing tables again.
 */
#include "editor/tables/formula_watcher.h"

#include "editor/editor_document.h"
#include "editor/tables/table_formulas.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace yz::editor {

FormulaWatcher::FormulaWatcher(EditorDocument* document, QObject* parent)
    : QObject(parent), m_document(document) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &FormulaWatcher::flush);
    connect(document, &EditorDocument::sheetsChanged, this, &FormulaWatcher::watchSheets);
    connect(document, &EditorDocument::reloaded, this, &FormulaWatcher::watchSheets);
    watchSheets();
}

void FormulaWatcher::watchSheets() {
    // Deleted sheets leave null entries, which are dropped here. Sheets already watched are
    // skipped, so no sheet gets a second connection.
    m_watched.removeAll(nullptr);
    for (int i = 0; i < m_document->sheetCount(); ++i) {
        QTextDocument* text = m_document->sheet(i);
        if (m_watched.contains(text))
            continue;
        m_watched.append(text);
        connect(text, &QTextDocument::contentsChange, this,
                [this, text](int position, int, int) { changed(text, position); });
    }
}

void FormulaWatcher::changed(QTextDocument* text, int position) {
    // Our own results change the text as well.
    if (m_busy)
        return;
    QTextCursor at(text);
    // Clamped to 0..characterCount() - 1 so that setPosition always gets a position inside the
    // document.
    at.setPosition(std::clamp(position, 0, text->characterCount() - 1));
    // The changed cell may sit in a table inside another table's cell.
    for (QTextFrame* frame = at.currentFrame(); frame; frame = frame->parentFrame()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table || !TableFormulas::hasFormulas(table) || m_pending.contains(table))
            continue;
        m_pending.append(table);
        m_timer.start();
    }
}

void FormulaWatcher::flush() {
    m_timer.stop();
    const QList<QPointer<QTextTable>> pending = std::exchange(m_pending, {});
    m_busy = true;
    for (const QPointer<QTextTable>& table : pending) {
        // Tables deleted since they were queued read as null and are skipped.
        if (table)
            TableFormulas::recompute(table);
    }
    m_busy = false;
}

} // namespace yz::editor
