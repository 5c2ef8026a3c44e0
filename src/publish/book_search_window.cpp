#include "book_search_window.h"

#include "chapter_file.h"
#include "editor/editor_document.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace yz::publish {

BookSearchWindow::BookSearchWindow(BookSearchHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), m_host(std::move(host)) {
    setObjectName(QStringLiteral("全书查找替换"));
    setWindowTitle(QStringLiteral("全书查找替换"));
    m_book = new QComboBox(this);
    m_book->setObjectName(QStringLiteral("书名框"));
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("查找框"));
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("替换框"));
    auto* searchButton = new QPushButton(QStringLiteral("查找"), this);
    searchButton->setObjectName(QStringLiteral("查找按钮"));
    searchButton->setDefault(true);
    m_replaceOne = new QPushButton(QStringLiteral("替换选中"), this);
    m_replaceOne->setObjectName(QStringLiteral("替换选中按钮"));
    m_replaceAll = new QPushButton(QStringLiteral("全部替换"), this);
    m_replaceAll->setObjectName(QStringLiteral("全部替换按钮"));
    m_hits = new QTreeWidget(this);
    m_hits->setObjectName(QStringLiteral("查找结果"));
    m_hits->setHeaderLabels({QStringLiteral("章节"), QStringLiteral("上下文")});
    m_hits->setRootIsDecorated(false);
    m_hits->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_book->setAccessibleName(QStringLiteral("书"));
    m_book->setAccessibleDescription(QStringLiteral("在哪本书的所有章节里查找"));
    m_find->setAccessibleName(QStringLiteral("查找"));
    m_find->setAccessibleDescription(QStringLiteral("要查找的文字，例如人物的旧名字"));
    m_replace->setAccessibleName(QStringLiteral("替换为"));
    m_replace->setAccessibleDescription(QStringLiteral("换上的文字"));
    searchButton->setAccessibleDescription(QStringLiteral("在全书里查找，列出每一处"));
    m_replaceOne->setAccessibleDescription(QStringLiteral("只替换列表里选中的那一处"));
    m_replaceAll->setAccessibleDescription(QStringLiteral("替换列表里的每一处"));
    m_hits->setAccessibleName(QStringLiteral("查找结果"));
    m_hits->setAccessibleDescription(QStringLiteral("每一处所在的章节和前后文字"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("查找状态"));
    m_status->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("书："), m_book);
    form->addRow(QStringLiteral("查找："), m_find);
    form->addRow(QStringLiteral("替换为："), m_replace);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(searchButton);
    buttons->addWidget(m_replaceOne);
    buttons->addWidget(m_replaceAll);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_hits, 1);
    layout->addWidget(m_status);

    connect(searchButton, &QPushButton::clicked, this, &BookSearchWindow::search);
    connect(m_find, &QLineEdit::returnPressed, this, &BookSearchWindow::search);
    connect(m_replaceOne, &QPushButton::clicked, this, &BookSearchWindow::replaceSelected);
    connect(m_replaceAll, &QPushButton::clicked, this, &BookSearchWindow::replaceAll);
    reloadBooks();
    showFound();
    resize(620, 480);
}

void BookSearchWindow::reloadBooks() {
    const QStringList books = BookOutline::books(m_host.booksFolder);
    m_book->clear();
    m_book->addItems(books);
    const QString current = m_host.currentBook ? m_host.currentBook() : QString();
    if (books.contains(current))
        m_book->setCurrentText(current);
}

QHash<QString, QStringList> BookSearchWindow::liveTexts(const BookOutline& outline) const {
    QHash<QString, QStringList> live;
    const QString open = m_host.openChapter ? m_host.openChapter() : QString();
    if (open.isEmpty() || !m_host.document)
        return live;
    for (const BookOutline::Chapter& c : outline.chapters) {
        if (c.path != open)
            continue;
        QStringList sheets;
        for (int s = 0; s < m_host.document->sheetCount(); ++s)
            sheets << m_host.document->sheet(s)->toPlainText();
        live.insert(open, sheets);
    }
    return live;
}

void BookSearchWindow::search() {
    const QString book = m_book->currentText();
    m_needle = m_find->text();
    m_bookSearched = book;
    m_found = {};
    if (book.isEmpty() || m_needle.isEmpty()) {
        showFound();
        m_status->setText(book.isEmpty() ? QStringLiteral("书籍目录里还没有书。")
                                         : QStringLiteral("请输入要查找的文字。"));
        return;
    }
    const BookOutline outline = BookOutline::of(m_host.booksFolder, book);
    const QHash<QString, QStringList> live = liveTexts(outline);
    if (!m_passwords.contains(book)) {
        int locked = 0;
        for (const BookOutline::Chapter& c : outline.chapters) {
            if (!live.contains(c.path) && ChapterFile::isProtected(c.path))
                ++locked;
        }
        if (locked > 0 && m_host.prompter) {
            InputRequest ask;
            ask.title = QStringLiteral("加密章节");
            ask.prompt = QStringLiteral("“%1”有 %2 个加密章节。输入密码可一并查找替换；取消则跳过它们。")
                             .arg(book)
                             .arg(locked);
            ask.password = true;
            // Cancel is remembered as no password, so the question comes once.
            m_passwords.insert(book, m_host.prompter->input(ask).value_or(QString()));
        }
    }
    m_found = BookSearch::find(outline, m_needle, m_passwords.value(book), live);
    showFound();
}

void BookSearchWindow::showFound() {
    m_hits->clear();
    QSet<QString> chapters;
    for (const BookSearch::Hit& hit : std::as_const(m_found.hits)) {
        auto* item = new QTreeWidgetItem(m_hits, {hit.volume + QLatin1Char('/') + hit.chapter, hit.context});
        item->setToolTip(1, hit.context);
        chapters.insert(hit.path);
    }
    if (!m_found.hits.isEmpty())
        m_hits->setCurrentItem(m_hits->topLevelItem(0));
    QStringList lines;
    if (!m_needle.isEmpty())
        lines << QStringLiteral("找到 %1 处，在 %2 章中（共查 %3 章）。")
                     .arg(m_found.hits.size())
                     .arg(chapters.size())
                     .arg(m_found.chapters);
    if (!m_found.lockedOut.isEmpty())
        lines << QStringLiteral("未查的加密章节：%1").arg(m_found.lockedOut.join(QStringLiteral("、")));
    if (!m_found.unreadable.isEmpty())
        lines << QStringLiteral("读不出的章节：%1").arg(m_found.unreadable.join(QStringLiteral("、")));
    m_status->setText(lines.join(QLatin1Char('\n')));
    m_replaceOne->setEnabled(!m_found.hits.isEmpty());
    m_replaceAll->setEnabled(!m_found.hits.isEmpty());
}

bool BookSearchWindow::replaceIn(const QString& path, int sheet, int occurrence, int* count, QString* error) {
    const QString replacement = m_replace->text();
    const QString open = m_host.openChapter ? m_host.openChapter() : QString();
    if (path == open && m_host.document) {
        // The open chapter is the editor's: its file is rewritten by the next
        // save, and the author can take the change back with one undo.
        if (m_host.beginToolEdit)
            m_host.beginToolEdit();
        *count = BookSearch::replaceInDocument(*m_host.document, m_needle, replacement, sheet, occurrence);
        if (m_host.endToolEdit)
            m_host.endToolEdit();
        return true;
    }
    const BookSearch::Replaced r = BookSearch::replaceInFile(path, m_passwords.value(m_bookSearched),
                                                             m_needle, replacement, sheet, occurrence);
    *count = r.count;
    if (!r.ok)
        *error = r.error;
    return r.ok;
}

void BookSearchWindow::replaceSelected() {
    const int row = m_hits->indexOfTopLevelItem(m_hits->currentItem());
    if (row < 0 || row >= m_found.hits.size())
        return;
    const BookSearch::Hit hit = m_found.hits.at(row);
    int count = 0;
    QString error;
    if (!replaceIn(hit.path, hit.sheet, hit.occurrence, &count, &error) && m_host.prompter) {
        MessageRequest box;
        box.text = QStringLiteral("“%1”没有替换：%2").arg(hit.chapter, error);
        box.icon = MessageIcon::Warning;
        m_host.prompter->message(box);
    }
    search();
    if (row < m_hits->topLevelItemCount())
        m_hits->setCurrentItem(m_hits->topLevelItem(row));
}

void BookSearchWindow::replaceAll() {
    if (m_found.hits.isEmpty())
        return;
    QStringList paths;
    QHash<QString, QString> names;
    for (const BookSearch::Hit& hit : std::as_const(m_found.hits)) {
        if (!paths.contains(hit.path))
            paths << hit.path;
        names.insert(hit.path, hit.volume + QLatin1Char('/') + hit.chapter);
    }
    if (m_host.prompter &&
        m_host.prompter->ask(QStringLiteral("把“%1”全部替换为“%2”？共 %3 处，在 %4 章中。")
                                 .arg(m_needle, m_replace->text())
                                 .arg(m_found.hits.size())
                                 .arg(paths.size()),
                             QStringLiteral("全书替换"), MessageButtons::YesNo) != Answer::Yes)
        return;
    int total = 0;
    QStringList failed;
    for (const QString& path : std::as_const(paths)) {
        int count = 0;
        QString error;
        if (replaceIn(path, -1, -1, &count, &error))
            total += count;
        else
            failed << names.value(path) + QStringLiteral("：") + error;
    }
    const QString replaced = m_needle;
    search();
    if (m_host.prompter) {
        MessageRequest box;
        box.text = QStringLiteral("已把 %1 处“%2”替换为“%3”。").arg(total).arg(replaced, m_replace->text());
        if (!failed.isEmpty()) {
            box.text += QStringLiteral("\n没有替换的章节：\n") + failed.join(QLatin1Char('\n'));
            box.icon = MessageIcon::Warning;
        }
        m_host.prompter->message(box);
    }
}

} // namespace yz::publish
