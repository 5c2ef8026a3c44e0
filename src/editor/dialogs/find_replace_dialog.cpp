/*
 * Drives the find and replace dialog over the DocumentEditor's document through TextFinder, with
 * search options from the three check boxes. findNext searches from the editor's cursor and hands
 * back a cursor to select. replaceOne replaces within the editor's current cursor and then looks
 * for the next match, while replaceAll walks the whole document. Every replacement goes through
 * EditorDocument::replaceText by way of replacer(). Outcomes with nothing found, and the count
 * after replacing all, are shown through the editor's prompter.
 */
#include "editor/dialogs/find_replace_dialog.h"

#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace yz::editor {

FindReplaceDialog::FindReplaceDialog(DocumentEditor* editor, bool replaceMode)
    : QDialog(editor), m_editor(editor) {
    setWindowTitle(replaceMode ? QStringLiteral("替换") : QStringLiteral("查找"));
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("findEdit"));
    // Pre-fills the search with the editor's current selection, so opening the dialog over a word
    // searches for it.
    m_find->setText(editor->textCursor().selectedText());
    form->addRow(QStringLiteral("查找内容："), m_find);
    // m_replace exists only in replace mode; replaceOne and replaceAll read it and are wired only
    // when it exists.
    if (replaceMode) {
        m_replace = new QLineEdit(this);
        m_replace->setObjectName(QStringLiteral("replaceEdit"));
        form->addRow(QStringLiteral("替换为："), m_replace);
    }
    left->addLayout(form);
    m_caseSensitive = new QCheckBox(QStringLiteral("区分大小写"), this);
    m_wholeWords = new QCheckBox(QStringLiteral("全字匹配"), this);
    m_backward = new QCheckBox(QStringLiteral("向上查找"), this);
    left->addWidget(m_caseSensitive);
    left->addWidget(m_wholeWords);
    left->addWidget(m_backward);
    left->addStretch();
    row->addLayout(left);

    auto* buttons = new QVBoxLayout;
    auto* next = new QPushButton(QStringLiteral("查找下一个"), this);
    next->setObjectName(QStringLiteral("findNextButton"));
    // As the default button, pressing Enter in either field searches.
    next->setDefault(true);
    buttons->addWidget(next);
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    if (replaceMode) {
        auto* one = new QPushButton(QStringLiteral("替换"), this);
        one->setObjectName(QStringLiteral("replaceButton"));
        auto* all = new QPushButton(QStringLiteral("全部替换"), this);
        all->setObjectName(QStringLiteral("replaceAllButton"));
        buttons->addWidget(one);
        buttons->addWidget(all);
        connect(one, &QPushButton::clicked, this, [this] { replaceOne(); });
        connect(all, &QPushButton::clicked, this, [this] { replaceAll(); });
    }
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(close);
    buttons->addStretch();
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addLayout(buttons);
}

TextFinder::Options FindReplaceDialog::options() const {
    return {m_caseSensitive->isChecked(), m_wholeWords->isChecked(), m_backward->isChecked()};
}

void FindReplaceDialog::notFound() {
    MessageRequest request;
    request.text = QStringLiteral("找不到“%1”。").arg(m_find->text());
    request.caption = m_editor->programName();
    request.icon = MessageIcon::Information;
    m_editor->prompter()->message(request);
}

bool FindReplaceDialog::findNext() {
    // An empty search does nothing and shows no message.
    if (m_find->text().isEmpty())
        return false;
    // The search starts from the editor's cursor, so each call continues from the previous match,
    // which findNext itself selected.
    const QTextCursor found =
        TextFinder::find(m_editor->document().current(), m_editor->textCursor(), m_find->text(), options());
    if (found.isNull()) {
        notFound();
        return false;
    }
    m_editor->setTextCursor(found);
    return true;
}

TextFinder::Replacer FindReplaceDialog::replacer() const {
    // In revision mode a replacement is recorded like typing over a selection.
    EditorDocument* document = &m_editor->document();
    // The document is captured by pointer, so each match TextFinder reports is handed straight to
    // replaceText.
    return [document](QTextCursor& match, const QString& replacement) {
        document->replaceText(match, replacement);
    };
}

void FindReplaceDialog::replaceOne() {
    QTextCursor cursor = m_editor->textCursor();
    // The editor's cursor is updated only when a replacement was made. Either way findNext then
    // moves to the next match, or reports none.
    if (TextFinder::replace(cursor, m_find->text(), m_replace->text(), options(), replacer()))
        m_editor->setTextCursor(cursor);
    findNext();
}

int FindReplaceDialog::replaceAll() {
    const int count = TextFinder::replaceAll(m_editor->document().current(), m_find->text(),
                                             m_replace->text(), options(), replacer());
    // A count of 0 shows "找不到" instead of a completion message.
    if (count == 0) {
        notFound();
        return 0;
    }
    MessageRequest request;
    request.text = QStringLiteral("已完成 %1 处替换。").arg(count);
    request.caption = m_editor->programName();
    request.icon = MessageIcon::Information;
    m_editor->prompter()->message(request);
    return count;
}

} // namespace yz::editor
