/*
 * Lets the author settle, at start, each offer of lost text the crash scan found. The constructor
 * builds one table row per offer, with a choice box preset by copyIsAhead and a compare button,
 * and shows the compare of the first row. Selecting a row or pressing its button refreshes the
 * summary and line diff below. apply, reached from "确定" or Enter, carries out every UseCopy choice
 * through CrashScan, records the answered offers and removes the scan's leftovers only when
 * nothing failed. finish sets m_finished and emits done at most once, whether the window ends by
 * apply or by closing.
 */
#include "recovery_window.h"

#include "copy_reader.h"
#include "line_diff.h"

#include "platform/clock.h"
#include "platform/log_categories.h"
#include "platform/prompter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace yz::recovery {

namespace {

// ColumnCount follows the last real column, so it gives the table's column count; the order here
// is the order of the header labels.
enum Column { ChapterColumn, CopyColumn, TimeColumn, ChoiceColumn, CompareColumn, ColumnCount };

// The safer choice for Enter: the copy, where it is newer (every offer is)
// and holds more text than the chapter file. A shorter copy may be a slip
// (a deleted paragraph), so there the chapter file stays unless the author
// says otherwise; the copy's text is kept as a 崩溃前副本 either way.
bool copyIsAhead(const RecoveryOffer& offer) {
    if (offer.isProtected)
        return false; // its length cannot be told without the password
    const CopyText copy = CopyReader::fromBytes(offer.copyBytes);
    if (!copy.ok())
        return false;
    // With no chapter, or with its file gone, there is nothing to lose, so the copy is chosen
    // whenever it holds any text at all.
    if (offer.chapterFile.isEmpty() || !offer.chapterExists)
        return copy.characters > 0;
    const CopyText chapter = CopyReader::fromBytes(offer.chapterBytes);
    // An unreadable chapter file loses to any readable copy. Otherwise the counts decide: a copy
    // of 1200 characters against a chapter of 1180 presets 采用副本, while 900 against 1000 leaves
    // 保留章节文件.
    return !chapter.ok() || copy.characters > chapter.characters;
}

} // namespace

RecoveryWindow::RecoveryWindow(const DataDir& dir, const Clock* clock, Prompter* prompter,
                               CrashScan::Result scan, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint), m_dir(dir),
      m_clock(clock), m_prompter(prompter), m_scan(std::move(scan)) {
    setObjectName(QStringLiteral("恢复窗口"));
    setWindowTitle(QStringLiteral("找回未保存的文字"));
    // Nothing else may open a chapter before the author has chosen.
    setWindowModality(Qt::ApplicationModal);
    resize(860, 560);

    auto* intro = new QLabel(
        QStringLiteral(
            "砚舟上次没有正常关闭，或有保存没有完成。下面的章节有比章节文件更新、内容也不同的副本。"
            "请为每个章节选择保留章节文件还是采用副本；采用副本时，章节原来的文字会另存为"
            "“恢复前”副本。无论怎样选择，副本的文字都已另存为“崩溃前”副本，"
            "可在“备份浏览”中找回，直到您自己删除它。"),
        this);
    intro->setWordWrap(true);

    // One row per offer, in scan order; a row index is also the offer's index in m_scan.offers,
    // which compare, setChoice and apply rely on.
    m_table = new QTableWidget(int(m_scan.offers.size()), ColumnCount, this);
    m_table->setObjectName(QStringLiteral("恢复列表"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("章节"), QStringLiteral("副本"),
                                        QStringLiteral("时间"), QStringLiteral("选择"), QString()});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(ChapterColumn, QHeaderView::Stretch);
    for (int row = 0; row < m_scan.offers.size(); ++row) {
        const RecoveryOffer& offer = m_scan.offers.at(row);
        // Text written with no chapter chosen has an empty chapterFile. Its row gets a fixed label
        // and choices worded for opening in the editor instead of replacing a file.
        QString chapter =
            offer.chapterFile.isEmpty() ? QStringLiteral("（未选章节时写的文字）") : offer.chapterName;
        if (!offer.chapterFile.isEmpty() && !offer.chapterExists)
            chapter += QStringLiteral("（章节文件不存在）");
        auto* chapterItem = new QTableWidgetItem(chapter);
        chapterItem->setToolTip(offer.chapterFile);
        m_table->setItem(row, ChapterColumn, chapterItem);
        auto* copyItem = new QTableWidgetItem(offer.copyDescription);
        copyItem->setToolTip(offer.copyPath);
        m_table->setItem(row, CopyColumn, copyItem);
        m_table->setItem(row, TimeColumn,
                         new QTableWidgetItem(
                             offer.copyTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        auto* choice = new QComboBox(m_table);
        choice->setObjectName(QStringLiteral("选择%1").arg(row));
        // The item texts differ between the two kinds of row, but the data is always the Choice
        // value, so apply reads the choice from currentData and not from the index or the text.
        choice->addItem(offer.chapterFile.isEmpty() ? QStringLiteral("不用") : QStringLiteral("保留章节文件"),
                        int(Choice::KeepChapter));
        choice->addItem(offer.chapterFile.isEmpty() ? QStringLiteral("在编辑器中打开")
                                                    : QStringLiteral("采用副本"),
                        int(Choice::UseCopy));
        m_table->setCellWidget(row, ChoiceColumn, choice);
        // Without this the first item, KeepChapter, stays current.
        if (copyIsAhead(offer))
            choice->setCurrentIndex(choice->findData(int(Choice::UseCopy)));
        auto* compareButton = new QPushButton(QStringLiteral("对比"), m_table);
        compareButton->setObjectName(QStringLiteral("对比%1").arg(row));
        // row is captured by value, so each button compares its own row.
        connect(compareButton, &QPushButton::clicked, this, [this, row] { compare(row); });
        m_table->setCellWidget(row, CompareColumn, compareButton);
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setSectionResizeMode(ChapterColumn, QHeaderView::Stretch);
    // Only the new current row is taken from the signal, so moving the selection by mouse or
    // keyboard refreshes the compare view; the -1 of a lost current cell is ignored in compare.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { compare(row); });

    m_compareSummary = new QLabel(this);
    m_compareSummary->setWordWrap(true);
    m_compare = new QTextBrowser(this);
    m_compare->setObjectName(QStringLiteral("恢复对比"));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("确定按钮"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &RecoveryWindow::apply);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_compareSummary);
    layout->addWidget(m_compare, 2);
    layout->addLayout(buttons);
    // Nothing is selected yet, so the first offer is compared right away; with no offers the view
    // stays empty.
    if (!m_scan.offers.isEmpty())
        compare(0);
}

RecoveryWindow::~RecoveryWindow() = default;

QComboBox* RecoveryWindow::choiceBox(int row) const {
    // Null when the row is out of range or its cell holds no combo box; setChoice and apply skip
    // such rows.
    return qobject_cast<QComboBox*>(m_table->cellWidget(row, ChoiceColumn));
}

void RecoveryWindow::setChoice(int row, Choice choice) {
    if (QComboBox* box = choiceBox(row))
        box->setCurrentIndex(box->findData(int(choice)));
}

void RecoveryWindow::compare(int row) {
    if (row < 0 || row >= m_scan.offers.size())
        return;
    const RecoveryOffer& offer = m_scan.offers.at(row);
    const CopyText copy = CopyReader::fromBytes(offer.copyBytes);
    // A copy that cannot be read has nothing to compare, so the reader's reason takes the
    // summary's place.
    if (!copy.ok()) {
        m_compareSummary->setText(copy.reason);
        m_compare->clear();
        return;
    }
    const CopyText chapter = CopyReader::fromBytes(offer.chapterBytes);
    // The chapter file is there but unreadable, so instead of a diff the copy's full text is
    // shown.
    if (offer.chapterExists && !chapter.ok()) {
        m_compareSummary->setText(
            QStringLiteral("章节文件无法读取（%1），下面是副本的全文。").arg(chapter.reason));
        m_compare->setPlainText(copy.text);
        return;
    }
    // The diff runs from chapter to copy: added lines are only in the copy and removed lines only
    // in the chapter file, matching the ＋ and － of the summary.
    const QList<LineDiff::Line> diff = LineDiff::compareTexts(chapter.text, copy.text);
    const LineDiff::Summary summary = LineDiff::summarize(diff);
    m_compareSummary->setText(
        QStringLiteral("“%1”：副本 %2 字，章节文件 %3 字。＋ %4 段只在副本中，－ %5 段只在章节文件中。")
            .arg(offer.chapterName)
            .arg(copy.characters)
            .arg(chapter.characters)
            .arg(summary.added)
            .arg(summary.removed));
    m_compare->setHtml(LineDiff::toHtml(diff));
}

void RecoveryWindow::apply() {
    // Enter and 确定 may both reach here, and closing runs finish too; once finished, a second call
    // changes nothing.
    if (m_finished)
        return;
    QStringList failures;
    QSet<int> failedRows;
    bool opened = false;
    for (int row = 0; row < m_scan.offers.size(); ++row) {
        const QComboBox* box = choiceBox(row);
        // Only rows set to UseCopy are acted on; a KeepChapter row leaves its chapter file
        // untouched.
        if (!box || Choice(box->currentData().toInt()) != Choice::UseCopy)
            continue;
        const RecoveryOffer& offer = m_scan.offers.at(row);
        // Text of no chapter is handed to the editor and not written to a file. Only the first
        // such row is opened and later ones are passed over; without a callback set, the choice
        // does nothing.
        if (offer.chapterFile.isEmpty()) {
            if (m_openInEditor && !opened) {
                m_openInEditor(offer.copyBytes);
                opened = true;
            }
            continue;
        }
        QString error;
        // Each replacement is stamped with the current time from m_clock. A failure marks the row,
        // so it is left out of the answered record below.
        if (!CrashScan::useCopy(offer, m_dir, m_clock->now(), &error)) {
            failures << QStringLiteral("%1：%2").arg(offer.chapterName, error);
            failedRows.insert(row);
        }
    }
    // One warning lists every failed chapter, one "name：error" line each.
    if (!failures.isEmpty()) {
        // The leftovers stay where a choice failed: their text is not safe yet.
        MessageRequest request;
        request.text = QStringLiteral("以下章节没能采用副本，章节文件未改动，副本也保留着：\n%1")
                           .arg(failures.join(QLatin1Char('\n')));
        request.icon = MessageIcon::Warning;
        m_prompter->message(request);
    }
    // Answered: what is kept as a 崩溃前副本 (and did not fail to go where
    // the author wanted it) is not offered again.
    QList<RecoveryOffer> answered;
    for (int row = 0; row < m_scan.offers.size(); ++row)
        if (!m_scan.offers.at(row).keptCopy.isEmpty() && !failedRows.contains(row))
            answered.append(m_scan.offers.at(row));
    QString recordError;
    // A failure to record is only logged; the window still finishes.
    if (!CrashScan::recordAnswered(m_dir, answered, &recordError))
        qCWarning(lcSave).noquote() << "没能记下已答复的恢复：" << recordError;
    // done is emitted before leftovers are removed and before close(). Because m_finished is now
    // set, the closeEvent that close() triggers does not emit done a second time.
    finish();
    // A single failure keeps every leftover, not just that chapter's.
    if (failures.isEmpty())
        for (const QString& leftover : std::as_const(m_scan.leftovers))
            QFile::remove(leftover);
    close();
}

void RecoveryWindow::finish() {
    m_finished = true;
    Q_EMIT done();
}

void RecoveryWindow::keyPressEvent(QKeyEvent* event) {
    // Both the main Return key and the keypad Enter count; every other key gets the usual
    // handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        apply();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RecoveryWindow::closeEvent(QCloseEvent* event) {
    // Closed without "确定": every chapter stays as it is, and so do the
    // leftovers, to be offered again at the next start.
    if (!m_finished)
        finish();
    // Accepted in every case: closing the window is never refused.
    event->accept();
}

} // namespace yz::recovery
