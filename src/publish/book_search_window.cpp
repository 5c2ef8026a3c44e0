/*
 * Drives a window for book-wide find and replace. search() reads the chosen book's outline and
 * asks once per book for a password when protected chapters must be read from disk. It then lists
 * the BookSearch::find hits. Each replace goes through replaceIn: the editor's open chapter goes
 * to replaceInEditor, which edits the document, and every other chapter goes to
 * BookSearch::replaceInFile after a 替换前 copy is kept. Each changed chapter becomes a
 * ReplaceRecord::Chapter, and remember() stores these as the undo record that undoReplace() plays
 * back through BookReplaceUndo. m_needle, m_bookSearched and m_found together describe the last
 * search, and every replace calls search() again so the list matches the new texts.
 */
#include "book_search_window.h"

#include "chapter_file.h"
#include "editor/editor_document.h"
#include "editor/ewd/ewd_codec.h"
#include "platform/data_dir.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QFile>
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

// Builds and lays out the widgets, then fills the book box, shows the empty result (which disables
// both replace buttons, since m_found is empty) and sets the undo button from the record on disk.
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
    m_undo = new QPushButton(QStringLiteral("撤销全书替换"), this);
    m_undo->setObjectName(QStringLiteral("撤销全书替换按钮"));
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
    m_undo->setAccessibleDescription(QStringLiteral("把上次全书替换改过的章节换回替换前的文字"));
    m_hits->setAccessibleName(QStringLiteral("查找结果"));
    m_hits->setAccessibleDescription(QStringLiteral("每一处所在的章节和前后文字；双击打开那一章"));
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
    buttons->addWidget(m_undo);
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
    connect(m_undo, &QPushButton::clicked, this, &BookSearchWindow::undoReplace);
    // The item's row indexes m_found.hits directly, because showFound adds exactly one top-level
    // item per hit, in order.
    connect(m_hits, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { showHit(m_hits->indexOfTopLevelItem(item)); });
    reloadBooks();
    showFound();
    updateUndo();
    resize(620, 480);
}

// Preselects the host's current book only when the folder lists it; otherwise the box keeps its
// first entry, and with no books currentText is empty, which search() reports as having no book.
void BookSearchWindow::reloadBooks() {
    const QStringList books = BookOutline::books(m_host.booksFolder);
    m_book->clear();
    m_book->addItems(books);
    const QString current = m_host.currentBook ? m_host.currentBook() : QString();
    if (books.contains(current))
        m_book->setCurrentText(current);
}

// Gives at most one entry: the editor's open chapter, keyed by its path, with the plain text of
// every sheet, empty ones included. It is given only when that path is one of the outline's
// chapters, so unsaved words are searched instead of the file's.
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

// m_found is cleared before the early return, so an empty needle or a missing book leaves no old
// hits for the replace buttons to act on.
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
    // Counts only protected chapters that will be read from disk; the open chapter's live text
    // needs no password. Example: three protected chapters, one of them open in the editor, gives
    // locked == 2 in the prompt.
    if (!m_passwords.contains(book)) {
        int locked = 0;
        for (const BookOutline::Chapter& c : outline.chapters) {
            if (!live.contains(c.path) && ChapterFile::isProtected(c.path))
                ++locked;
        }
        // With no prompter nothing is stored, so the book is searched with an empty password and
        // the count is taken again on the next search.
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

// Rebuilds the list and counts distinct chapter paths for the summary. For example, 5 hits in 2
// files reads 找到 5 处，在 2 章中. The summary appears only after a search with a needle, while
// locked-out and unreadable chapters each add their own line.
void BookSearchWindow::showFound() {
    m_hits->clear();
    QSet<QString> chapters;
    for (const BookSearch::Hit& hit : std::as_const(m_found.hits)) {
        auto* item = new QTreeWidgetItem(m_hits, {hit.volume + QLatin1Char('/') + hit.chapter, hit.context});
        item->setToolTip(1, hit.context);
        chapters.insert(hit.path);
    }
    // Selecting the first row gives replaceSelected a current item at once.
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

ReplacePlaces BookSearchWindow::places() const {
    return {m_host.booksFolder, m_host.backupFolder, m_host.recordFile};
}

// The host's clock when one is given, otherwise the system time; it stamps the 替换前 copies and the
// undo record.
QDateTime BookSearchWindow::now() const {
    return m_host.now ? m_host.now() : QDateTime::currentDateTime();
}

void BookSearchWindow::showEvent(QShowEvent* event) {
    // The record may be from an earlier run, or changed by a replace made
    // while the window was closed.
    updateUndo();
    QWidget::showEvent(event);
}

// Loads the record each time instead of caching it, so the button and its tooltip follow the file
// on disk. With no record file set, the button stays disabled.
void BookSearchWindow::updateUndo() {
    const std::optional<ReplaceRecord> record =
        m_host.recordFile.isEmpty() ? std::nullopt : ReplaceRecord::load(m_host.recordFile);
    m_undo->setEnabled(record.has_value());
    m_undo->setToolTip(record ? QStringLiteral("撤销 %1 在《%2》里把“%3”替换为“%4”：%5 章，%6 处")
                                    .arg(record->time.toString(QStringLiteral("M月d日H:mm")), record->book,
                                         record->needle, record->replacement)
                                    .arg(record->chapters.size())
                                    .arg(record->count())
                              : QStringLiteral("还没有可以撤销的全书替换"));
}

bool BookSearchWindow::replaceInEditor(const QString& path, int sheet, int occurrence, int* count,
                                       QString* error, QList<ReplaceRecord::Chapter>* changed) {
    // The open chapter is the editor's: its file is rewritten by the next
    // save, and the author can take the change back with one undo. Its text
    // as it was is kept as well, for the undo after a restart.
    editor::EditorDocument& document = *m_host.document;
    const auto texts = [&document] {
        QStringList sheets;
        for (int s = 0; s < document.sheetCount(); ++s)
            sheets << document.sheet(s)->toPlainText();
        return sheets;
    };
    // The copy is kept before the document is touched. If no bytes or no copy name come back, the
    // chapter is left unchanged and false is returned with the reason.
    ReplaceRecord::Chapter entry = BookReplaceUndo::entry(places(), path);
    QString why;
    // documentBytes yields what a save would write; without it, the bytes are encoded from the
    // document's content and its password.
    const QByteArray bytes = m_host.documentBytes
                                 ? m_host.documentBytes(&why)
                                 : editor::EwdCodec::write(document.toContent(), document.password());
    // Empty bytes skip keepCopy, which leaves entry.copy empty and leads to the refusal below.
    if (!bytes.isEmpty())
        entry.copy = BookReplaceUndo::keepCopy(m_host.backupFolder, path, bytes, now(), &why);
    if (entry.copy.isEmpty()) {
        *error = QStringLiteral("没能先留下替换前的副本（%1），未改动。").arg(why);
        return false;
    }
    // Fingerprints of all sheets are taken just before and just after the replacement, and the
    // record keeps both with the entry.
    entry.textBefore = ReplaceRecord::textHash(texts());
    // The optional begin/end hooks bracket the replacement, so the host can tell it apart from the
    // author's own typing.
    if (m_host.beginToolEdit)
        m_host.beginToolEdit();
    *count = BookSearch::replaceInDocument(document, m_needle, m_replace->text(), sheet, occurrence);
    if (m_host.endToolEdit)
        m_host.endToolEdit();
    // Zero occurrences still counts as success, but the copy just written is deleted and no entry
    // is added, so this path records no unchanged chapter.
    if (*count == 0) {
        QFile::remove(DataDir::join(m_host.backupFolder, entry.copy)); // nothing changed: no copy needed
        return true;
    }
    entry.count = *count;
    entry.textAfter = ReplaceRecord::textHash(texts());
    changed->append(entry);
    return true;
}

// Chooses by path. The editor's chapter is changed in the document; any other chapter is changed
// through its file, using the password given for the searched book. The callback captures the
// backup folder and one time stamp for the copy.
bool BookSearchWindow::replaceIn(const QString& path, int sheet, int occurrence, int* count, QString* error,
                                 QList<ReplaceRecord::Chapter>* changed) {
    const QString open = m_host.openChapter ? m_host.openChapter() : QString();
    if (path == open && m_host.document)
        return replaceInEditor(path, sheet, occurrence, count, error, changed);
    const QString backups = m_host.backupFolder;
    const QDateTime at = now();
    const BookSearch::Replaced r =
        BookSearch::replaceInFile(path, m_passwords.value(m_bookSearched), m_needle, m_replace->text(), sheet,
                                  occurrence, [&](const QByteArray& before, QString* why) {
                                      return BookReplaceUndo::keepCopy(backups, path, before, at, why);
                                  });
    *count = r.count;
    // *count is set even on failure, but callers add it only when true is returned, and nothing is
    // recorded.
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    // The write's copy name and fingerprints enter the record only when something was replaced.
    if (r.count > 0) {
        ReplaceRecord::Chapter entry = BookReplaceUndo::entry(places(), path);
        entry.copy = r.copy;
        entry.count = r.count;
        entry.writtenHash = r.writtenHash;
        entry.writtenSize = r.writtenSize;
        entry.textBefore = r.textBefore;
        entry.textAfter = r.textAfter;
        changed->append(entry);
    }
    return true;
}

// Passes whatever `changed` holds, possibly nothing after a failed single replace. A failure to
// write the record is reported but leaves the replacement in place.
void BookSearchWindow::remember(const QList<ReplaceRecord::Chapter>& changed, const QString& needle) {
    QString error;
    if (!BookReplaceUndo::remember(places(), m_bookSearched, needle, m_replace->text(), changed, now(),
                                   &error) &&
        m_host.prompter) {
        MessageRequest box;
        box.text = QStringLiteral("替换已完成，但撤销用的记录没能写入（%1）。替换前的文字在“备份浏览”里的"
                                  "“替换前”副本中。")
                       .arg(error);
        box.icon = MessageIcon::Warning;
        m_host.prompter->message(box);
    }
    updateUndo();
}

// Does nothing while the window is hidden, so finishing a replace does not bring back a closed
// window.
void BookSearchWindow::comeForward() {
    if (!isVisible())
        return;
    raise();
    activateWindow();
}

// Ignores rows outside m_found.hits and a host without showHit.
void BookSearchWindow::showHit(int row) {
    if (row < 0 || row >= m_found.hits.size() || !m_host.showHit)
        return;
    m_host.showHit(m_found.hits.at(row), m_needle);
}

// Reloads the record instead of trusting the button state; if the record has gone, only the button
// is refreshed.
void BookSearchWindow::undoReplace() {
    const std::optional<ReplaceRecord> record = ReplaceRecord::load(m_host.recordFile);
    if (!record) {
        updateUndo();
        return;
    }
    // Without a prompter the undo goes ahead unasked; with one, No is the default answer.
    if (m_host.prompter) {
        MessageRequest ask;
        ask.caption = QStringLiteral("撤销全书替换");
        ask.text = QStringLiteral("撤销在《%1》里把“%2”替换为“%3”？这 %4 章将换回替换前的文字。")
                       .arg(record->book, record->needle, record->replacement)
                       .arg(record->chapters.size());
        ask.icon = MessageIcon::Question;
        ask.buttons = MessageButtons::YesNo;
        ask.defaultButton = Answer::No;
        if (m_host.prompter->message(ask) != Answer::Yes)
            return;
    }
    // The editor's current sheets are handed to BookReplaceUndo::undo together with the open
    // chapter's path.
    BookReplaceUndo::OpenChapter open;
    open.path = m_host.openChapter ? m_host.openChapter() : QString();
    if (!open.path.isEmpty() && m_host.document)
        for (int s = 0; s < m_host.document->sheetCount(); ++s)
            open.sheets << m_host.document->sheet(s)->toPlainText();
    // The open chapter of the replace goes back too once the editor's words
    // are all in its file: the editor then opens the file again. Not for a
    // protected one, whose opening asks for the password: cancelled, the
    // editor would keep the replaced words for a file that no longer has them.
    QString reopen;
    // The record's name for the open chapter. It is used to check whether the record covers that
    // chapter and, later, whether the chapter was restored.
    const QString openName = BookReplaceUndo::entry(places(), open.path).name;
    // saveOpenChapter comes last in the && chain, so nothing is saved unless the chapter is
    // unprotected, covered by the record and both hooks exist. Once it is saved, `open` is cleared
    // so the file itself is put back, and the path is kept for reopening.
    if (!open.path.isEmpty() && m_host.document && m_host.document->password().isEmpty() &&
        m_host.saveOpenChapter && m_host.reopenChapter && record->names().contains(openName) &&
        m_host.saveOpenChapter()) {
        reopen = open.path;
        open = {};
    }
    // The password is the one given in this window for the record's book, empty if none.
    BookReplaceUndo::Outcome outcome =
        BookReplaceUndo::undo(places(), open, m_passwords.value(record->book), m_host.prompter, now());
    // A file that was restored but that the editor fails to reopen is added to notRestored, which
    // turns the final message into a warning.
    if (!reopen.isEmpty() && outcome.restored.contains(openName) && !m_host.reopenChapter(reopen))
        outcome.notRestored << QStringLiteral(
                                   "%1：文件已还原，但编辑器没能重新打开它，请在目录里重新点开这一章。")
                                   .arg(openName);
    updateUndo();
    // A needle means a search was made before, so it is repeated to list hits against the restored
    // texts.
    if (!m_needle.isEmpty())
        search();
    if (m_host.prompter) {
        MessageRequest box;
        box.caption = QStringLiteral("撤销全书替换");
        box.text = outcome.message();
        box.icon = outcome.notRestored.isEmpty() ? MessageIcon::Information : MessageIcon::Warning;
        m_host.prompter->message(box);
    }
    comeForward();
}

// Replaces only the chosen hit, addressed by its sheet and occurrence. It then searches again and
// reselects the same row if it still exists, which is the next hit once this one is gone.
void BookSearchWindow::replaceSelected() {
    const int row = m_hits->indexOfTopLevelItem(m_hits->currentItem());
    if (row < 0 || row >= m_found.hits.size())
        return;
    const BookSearch::Hit hit = m_found.hits.at(row);
    int count = 0;
    QString error;
    QList<ReplaceRecord::Chapter> changed;
    const bool done = replaceIn(hit.path, hit.sheet, hit.occurrence, &count, &error, &changed);
    // Runs even when the replace failed, recording whatever `changed` holds.
    remember(changed, m_needle);
    if (!done && m_host.prompter) {
        MessageRequest box;
        box.text = QStringLiteral("“%1”没有替换：%2").arg(hit.chapter, error);
        box.icon = MessageIcon::Warning;
        m_host.prompter->message(box);
    }
    search();
    if (row < m_hits->topLevelItemCount())
        m_hits->setCurrentItem(m_hits->topLevelItem(row));
    comeForward();
}

// Groups hits by chapter path in first-seen order and replaces each chapter whole, with sheet and
// occurrence set to -1. Hits in A, B, A give paths [A, B] and a prompt of 3 处 in 2 章.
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
    QList<ReplaceRecord::Chapter> changed;
    // A failing chapter does not stop the loop. Its volume/chapter name and error go into
    // `failed`, and `total` counts only chapters that succeeded.
    for (const QString& path : std::as_const(paths)) {
        int count = 0;
        QString error;
        if (replaceIn(path, -1, -1, &count, &error, &changed))
            total += count;
        else
            failed << names.value(path) + QStringLiteral("：") + error;
    }
    // The needle is copied before search() runs, because search() reloads m_needle from the find
    // box while the message must name what was replaced.
    const QString replaced = m_needle;
    remember(changed, replaced);
    search();
    if (m_host.prompter) {
        MessageRequest box;
        box.text = QStringLiteral("已把 %1 处“%2”替换为“%3”。").arg(total).arg(replaced, m_replace->text());
        // The undo hint is added only when at least one chapter was recorded.
        if (!changed.isEmpty())
            box.text += QStringLiteral("\n改动前的文字已留副本，可点“撤销全书替换”换回。");
        if (!failed.isEmpty()) {
            box.text += QStringLiteral("\n没有替换的章节：\n") + failed.join(QLatin1Char('\n'));
            box.icon = MessageIcon::Warning;
        }
        m_host.prompter->message(box);
    }
    comeForward();
}

} // namespace yz::publish
