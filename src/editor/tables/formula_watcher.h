#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QTextDocument;
class QTextTable;

namespace yz::editor {

class EditorDocument;

// Keeps formula results current: a change in a table that holds formulas
// has them worked out again once the edit is over (the text may not be
// changed while it announces a change), joined to that edit so both are
// one undo step. Changes outside tables, or in tables without formulas,
// cost a cursor and a property look-up.
class FormulaWatcher : public QObject {
    Q_OBJECT
public:
    explicit FormulaWatcher(EditorDocument* document, QObject* parent = nullptr);

    // Recomputes the tables changed so far now rather than from the event
    // loop.
    void flush();

private:
    void watchSheets();
    void changed(QTextDocument* text, int position);

    EditorDocument* m_document;
    QList<QPointer<QTextDocument>> m_watched;
    QList<QPointer<QTextTable>> m_pending;
    QTimer m_timer;
    bool m_busy = false;
};

} // namespace yz::editor
