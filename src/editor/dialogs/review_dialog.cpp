/*
 * Lists the revisions of the document's current sheet and accepts or rejects one of them or all of
 * them. refresh() collects the revisions into m_revisions and rebuilds the list row for row, so a
 * list row index is an index into m_revisions. Each button runs settle(), which applies the chosen
 * revisions inside one edit block, marks the document modified and calls refresh again.
 */
#include "editor/dialogs/review_dialog.h"

#include "editor/editor_document.h"
#include "editor/revision_marks.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace yz::editor {

ReviewDialog::ReviewDialog(EditorDocument* document, QWidget* parent)
    : QDialog(parent), m_document(document) {
    setWindowTitle(QStringLiteral("审阅修订"));
    auto* layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("revisionList"));
    m_list->setMinimumSize(420, 240);
    layout->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    const auto button = [&](const QString& name, const QString& text, void (ReviewDialog::*action)()) {
        auto* push = new QPushButton(text, this);
        push->setObjectName(name);
        connect(push, &QPushButton::clicked, this, action);
        buttons->addWidget(push);
    };
    button(QStringLiteral("acceptButton"), QStringLiteral("接受"), &ReviewDialog::acceptCurrent);
    button(QStringLiteral("rejectButton"), QStringLiteral("拒绝"), &ReviewDialog::rejectCurrent);
    button(QStringLiteral("acceptAllButton"), QStringLiteral("全部接受"), &ReviewDialog::acceptAll);
    button(QStringLiteral("rejectAllButton"), QStringLiteral("全部拒绝"), &ReviewDialog::rejectAll);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    buttons->addStretch();
    layout->addLayout(buttons);
    refresh();
}

void ReviewDialog::refresh() {
    m_revisions = RevisionMarks::collect(m_document->current(), m_document->currentIndex());
    m_list->clear();
    for (const EwdRevision& revision : std::as_const(m_revisions)) {
        const QString kind =
            revision.kind == EwdRevision::Kind::Insertion ? QStringLiteral("插入") : QStringLiteral("删除");
        QString text = revision.text;
        // Paragraph breaks show as ¶, so each revision stays on one list line.
        text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("¶"));
        // Longer texts are cut to their first 40 characters plus an ellipsis.
        if (text.size() > 40)
            text = text.left(40) + QStringLiteral("…");
        m_list->addItem(QStringLiteral("%1  %2  %3：%4")
                            .arg(kind, revision.author,
                                 revision.time.toString(QStringLiteral("yyyy-MM-dd HH:mm")), text));
    }
    // With no revisions, no row is selected and the single-revision buttons do nothing.
    if (!m_revisions.isEmpty())
        m_list->setCurrentRow(0);
}

void ReviewDialog::settle(bool accept, bool all) {
    QTextDocument* text = m_document->current();
    QList<EwdRevision> chosen;
    if (all)
        chosen = m_revisions;
    else if (m_list->currentRow() >= 0 && m_list->currentRow() < m_revisions.size())
        chosen << m_revisions.at(m_list->currentRow());
    if (chosen.isEmpty())
        return;
    QTextCursor edit(text);
    // One edit block makes the whole batch a single undo step.
    edit.beginEditBlock();
    // From the last, so the places of the earlier ones stay true.
    m_document->quietly([&] {
        for (auto it = chosen.crbegin(); it != chosen.crend(); ++it)
            accept ? RevisionMarks::accept(text, *it) : RevisionMarks::reject(text, *it);
    });
    edit.endEditBlock();
    m_document->setModified(true);
    // The revisions are collected again from the changed text, and the selection goes back to the
    // first row.
    refresh();
}

void ReviewDialog::acceptCurrent() {
    settle(true, false);
}

void ReviewDialog::rejectCurrent() {
    settle(false, false);
}

void ReviewDialog::acceptAll() {
    settle(true, true);
}

void ReviewDialog::rejectAll() {
    settle(false, true);
}

} // namespace yz::editor
