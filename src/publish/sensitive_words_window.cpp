/*
 * A tool window that checks the editor's current sheet against the author's list. check() reloads
 * the list from its file. recheck() finds the words in the sheet's plain text, hands the matches
 * to a SensitiveMarks item on the page's text item, and fills the table with one row per word and
 * its count. Edits, sheet changes, reloads, changes to the modified state and key notices restart
 * a 400 ms single-shot timer, so a burst of changes leads to one recheck. Closing the window stops
 * checking and clears the marks until check() is called again.
 */
#include "sensitive_words_window.h"

#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_view.h"
#include "platform/atomic_file.h"
#include "platform/launcher.h"
#include "platform/prompter.h"
#include "platform/unopened_path.h"
#include "sensitive_marks.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace yz::publish {

SensitiveWordsWindow::SensitiveWordsWindow(editor::DocumentEditor* editor, QString listPath,
                                           Launcher* launcher, Prompter* prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), m_editor(editor), m_listPath(std::move(listPath)), m_launcher(launcher),
      m_prompter(prompter), m_again(new QTimer(this)) {
    setObjectName(QStringLiteral("敏感词检查"));
    setWindowTitle(QStringLiteral("敏感词检查"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("敏感词状态"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("敏感词列表"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("词"), QStringLiteral("次数")});
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* again = new QPushButton(QStringLiteral("重新检查"), this);
    again->setObjectName(QStringLiteral("重新检查按钮"));
    auto* edit = new QPushButton(QStringLiteral("编辑词表"), this);
    edit->setObjectName(QStringLiteral("编辑词表按钮"));
    m_table->setAccessibleName(QStringLiteral("敏感词列表"));
    m_table->setAccessibleDescription(QStringLiteral("本页找到的词和次数；点一个词选中它的下一处"));
    again->setAccessibleDescription(QStringLiteral("重新读词表，再查一遍本页"));
    edit->setAccessibleDescription(QStringLiteral("用系统的文本编辑器打开自己的词表"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(again);
    buttons->addWidget(edit);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);

    // The marks are a child of the page's text item, not of this window, so they live in the
    // scene. The destructor deletes them, and the QPointer turns null if the text item deletes
    // them first.
    m_marks = new SensitiveMarks(editor->pageView()->textItem());
    connect(again, &QPushButton::clicked, this, &SensitiveWordsWindow::check);
    connect(edit, &QPushButton::clicked, this, [this] {
        // The author's own file: made empty the first time, never filled by us.
        QString error;
        // The file is made before it is opened, so the launcher always gets a file that exists.
        if (!AtomicFile::createEmptyIfMissing(m_listPath, &error)) {
            if (m_prompter)
                m_prompter->inform(
                    QStringLiteral("无法建立词表“%1”：%2").arg(QDir::toNativeSeparators(m_listPath), error));
            return;
        }
        // Without a program for text files the author is told where the
        // list is, to open it by hand.
        if (!(m_launcher && m_launcher->openFile(m_listPath)) && m_prompter)
            UnopenedPath::tell(*m_prompter, QStringLiteral("词表"), m_listPath);
    });
    // Only column 0 holds the word, so a click on either cell of a row uses it.
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (QTableWidgetItem* item = m_table->item(row, 0))
            selectNext(item->text());
    });
    // The marks follow the text as it is written, a moment after each change.
    m_again->setSingleShot(true);
    m_again->setInterval(400);
    connect(m_again, &QTimer::timeout, this, &SensitiveWordsWindow::recheck);
    editor::EditorDocument* document = &editor->document();
    // Each of these signals restarts the timer, so recheck runs once, 400 ms after the last of a
    // run of changes.
    connect(document, &editor::EditorDocument::currentSheetChanged, m_again, qOverload<>(&QTimer::start));
    connect(document, &editor::EditorDocument::reloaded, m_again, qOverload<>(&QTimer::start));
    connect(document, &editor::EditorDocument::modifiedChanged, m_again, qOverload<>(&QTimer::start));
    connect(editor, &editor::DocumentEditor::keyNotified, m_again, qOverload<>(&QTimer::start));
    resize(360, 420);
    check();
}

SensitiveWordsWindow::~SensitiveWordsWindow() {
    // data() is null when the marks already went with their parent, and deleting null does
    // nothing.
    delete m_marks.data();
}

SensitiveMarks* SensitiveWordsWindow::marks() const {
    return m_marks;
}

void SensitiveWordsWindow::closeEvent(QCloseEvent* event) {
    // Closed, the window leaves the page alone until it is asked again.
    m_closed = true;
    m_again->stop();
    if (m_marks)
        m_marks->clear();
    QWidget::closeEvent(event);
}

void SensitiveWordsWindow::check() {
    // Clearing m_closed here lets a call to check() resume the checking that closeEvent stopped.
    m_closed = false;
    QString error;
    if (!SensitiveWords::load(m_listPath, &m_words, &error)) {
        m_words.clear();
        m_status->setText(QStringLiteral("词表读不出：%1").arg(error));
    }
    recheck();
}

void SensitiveWordsWindow::recheck() {
    if (!m_editor || m_closed)
        return;
    QTextDocument* text = m_editor->document().current();
    // Only the current sheet's contents restart the timer. When the sheet changes, the old
    // document's connection is dropped, so edits there cause no rechecks.
    if (text != m_watched) {
        if (m_watched)
            disconnect(m_watched, nullptr, m_again, nullptr);
        m_watched = text;
        connect(text, &QTextDocument::contentsChanged, m_again, qOverload<>(&QTimer::start));
    }
    // The positions are offsets in toPlainText(), which the marks and selectNext() use directly as
    // document cursor positions.
    m_matches = SensitiveWords::find(text->toPlainText(), m_words);
    if (m_marks)
        m_marks->show(text, m_matches);
    const QMap<QString, int> counts = SensitiveWords::counts(m_matches);
    // Rows follow the QMap's key order, so words are listed sorted. setItem() replaces whatever
    // items the row held from the last check.
    m_table->setRowCount(int(counts.size()));
    int row = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it, ++row) {
        m_table->setItem(row, 0, new QTableWidgetItem(it.key()));
        auto* count = new QTableWidgetItem(QString::number(it.value()));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, 1, count);
    }
    if (m_words.isEmpty())
        m_status->setText(QStringLiteral("词表是空的。请在“%1”里每行写一个词（以 # 开头的行不算），"
                                         "再点“重新检查”。词表只在本机使用，不会发送到任何地方。")
                              .arg(QFileInfo(m_listPath).fileName()));
    else if (m_matches.isEmpty())
        m_status->setText(QStringLiteral("本页没有词表里的 %1 个词。").arg(m_words.size()));
    else
        m_status->setText(QStringLiteral("找到 %1 处，共 %2 个词，已在页面上标出。")
                              .arg(m_matches.size())
                              .arg(counts.size()));
}

void SensitiveWordsWindow::selectNext(const QString& word) {
    if (!m_editor)
        return;
    // The search starts at the selection's end, so when the word is already selected, the next
    // click moves past it.
    const int caret = m_editor->textCursor().selectionEnd();
    const SensitiveWords::Match* first = nullptr;
    const SensitiveWords::Match* next = nullptr;
    for (const SensitiveWords::Match& m : std::as_const(m_matches)) {
        if (m.word != word)
            continue;
        if (!first)
            first = &m;
        if (!next && m.position >= caret)
            next = &m;
    }
    // When no place lies at or after the caret, the search wraps to the first place: with places
    // at 5 and 40 and the caret at 45, the place at 5 is selected.
    const SensitiveWords::Match* target = next ? next : first;
    if (!target)
        return;
    // The anchor is set at the word's start and the position at its end, so the word is selected
    // with the cursor after it.
    QTextCursor cursor(m_editor->document().current());
    cursor.setPosition(target->position);
    cursor.setPosition(target->position + target->length, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
}

} // namespace yz::publish
