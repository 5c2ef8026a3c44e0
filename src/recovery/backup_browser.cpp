/*
 * Builds and drives the backup browser window: a copy table over a BackupListModel, a preview page
 * and a compare page for the selected row, and buttons to restore, take a restore back, save a
 * copy as a new chapter and set how many copies retention keeps. reload() lists the backup folder
 * and the drafts again, newest first, and selects the first row. Each change of the current row
 * rereads that copy in showSelected, which fills both pages and sets the buttons. Each action that
 * replaces text or deletes files asks through the Prompter first.
 */
#include "backup_browser.h"

#include "backup_list_model.h"
#include "backup_listing.h"
#include "copy_reader.h"
#include "line_diff.h"

#include "platform/header_widths.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace yz::recovery {

namespace {

// Creates a push button parented to the dialog and gives it an object name from the UTF-8 literal,
// in the same way the other widgets here get theirs.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

} // namespace

BackupBrowser::BackupBrowser(const DataDir& dir, const Clock* clock, Prompter* prompter, RestoreHost host,
                             QWidget* parent)
    // A dialog window: it stays above the main window, also when the
    // editor takes the focus back after a restore.
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), m_dir(dir),
      m_prompter(prompter), m_restore(dir, clock, std::move(host)), m_retention(dir),
      m_model(new BackupListModel(this)) {
    setObjectName(QStringLiteral("备份浏览窗口"));
    setWindowTitle(QStringLiteral("备份浏览"));
    resize(960, 600);

    m_chapterLabel = new QLabel(this);
    m_allChapters = new QCheckBox(QStringLiteral("显示全部章节的副本"), this);
    m_allChapters->setObjectName(QStringLiteral("全部章节开关"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("备份占用标签"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_chapterLabel);
    top->addStretch();
    top->addWidget(m_allChapters);
    top->addSpacing(16);
    top->addWidget(m_summary);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("副本列表"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // Fixed row heights and column widths: sizing to contents would read
    // every one of thousands of rows.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setStretchLastSection(true);
    const std::pair<int, int> widths[] = {{BackupListModel::KindColumn, 80},
                                          {BackupListModel::ChapterColumn, 110},
                                          {BackupListModel::TimeColumn, 150},
                                          {BackupListModel::CharactersColumn, 60}};
    for (const auto& [column, width] : widths)
        HeaderWidths::set(m_table->horizontalHeader(), column, width);

    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("副本预览"));
    m_preview->setReadOnly(true);
    m_compare = new QTextBrowser(this);
    m_compare->setObjectName(QStringLiteral("副本对比"));
    m_compareSummary = new QLabel(this);
    m_compareSummary->setWordWrap(true);
    auto* comparePage = new QWidget(this);
    auto* compareLayout = new QVBoxLayout(comparePage);
    compareLayout->setContentsMargins(0, 0, 0, 0);
    compareLayout->addWidget(m_compareSummary);
    compareLayout->addWidget(m_compare);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(m_preview, QStringLiteral("预览"));
    m_tabs->addTab(comparePage, QStringLiteral("与当前文字对比"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_table);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // These are starting sizes only; the equal stretch factors split any later change of the
    // window width between the list and the pages.
    splitter->setSizes({540, 420});

    m_restoreButton = button(QStringLiteral("恢复到当前章节"), "恢复按钮", this);
    m_takeBackButton = button(QStringLiteral("撤销恢复"), "撤销恢复按钮", this);
    m_saveAsButton = button(QStringLiteral("另存为…"), "另存为按钮", this);
    QPushButton* recycleBin = button(QStringLiteral("回收站…"), "回收站按钮", this);
    recycleBin->setToolTip(QStringLiteral("删除的章节、卷和书在回收站里，可以放回原处"));
    QPushButton* refresh = button(QStringLiteral("刷新"), "刷新按钮", this);
    QPushButton* close = button(QStringLiteral("关闭"), "关闭按钮", this);
    m_keep = new QSpinBox(this);
    m_keep->setObjectName(QStringLiteral("保留份数"));
    m_keep->setRange(0, 9999);
    m_keep->setSpecialValueText(QStringLiteral("全部"));
    // The box starts from the stored setting before keepChanged is connected, so setting this
    // value does not bring up the confirmation.
    m_keep->setValue(m_retention.keep());
    m_keep->setToolTip(QStringLiteral("定时备份和恢复前副本，每个章节各保留最新的几份；更早的会被删除。"
                                      "替换前副本和其他副本从不删除。"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_restoreButton);
    bottom->addWidget(m_takeBackButton);
    bottom->addWidget(m_saveAsButton);
    bottom->addSpacing(24);
    bottom->addWidget(new QLabel(QStringLiteral("定时/恢复前副本每章保留："), this));
    bottom->addWidget(m_keep);
    bottom->addStretch();
    bottom->addWidget(recycleBin);
    bottom->addWidget(refresh);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    connect(m_allChapters, &QCheckBox::toggled, this, &BackupBrowser::reload);
    // The preview follows every change of the current row, including the one that selectRow makes
    // in reload.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &BackupBrowser::showSelected);
    // Details arrive later from the model's loader. They can change which buttons are enabled only
    // when they belong to the selected copy, because a copy that is not Ok cannot be restored or
    // saved.
    connect(m_model, &BackupListModel::detailsLoaded, this, [this](const QString& path) {
        if (const BackupCopy* copy = selected(); copy && copy->path == path)
            updateButtons();
    });
    connect(m_restoreButton, &QPushButton::clicked, this, &BackupBrowser::restoreSelected);
    connect(m_takeBackButton, &QPushButton::clicked, this, &BackupBrowser::takeBack);
    connect(m_saveAsButton, &QPushButton::clicked, this, &BackupBrowser::saveSelectedAs);
    connect(recycleBin, &QPushButton::clicked, this, &BackupBrowser::recycleBinRequested);
    connect(refresh, &QPushButton::clicked, this, &BackupBrowser::reload);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Taken when the author is done with the box, not at every digit typed.
    m_keep->setKeyboardTracking(false);
    connect(m_keep, &QSpinBox::valueChanged, this, &BackupBrowser::keepChanged);
    // The first listing runs after every connection is made, so the first row's preview is shown
    // at once.
    reload();
}

BackupBrowser::~BackupBrowser() = default;

void BackupBrowser::reload() {
    // An empty name means that no chapter is selected. The label then says so, and forChapter
    // below receives the empty name.
    const QString chapter = m_restore.host().chapterName();
    m_chapterLabel->setText(
        QStringLiteral("当前章节：%1").arg(chapter.isEmpty() ? QStringLiteral("（未选章节）") : chapter));
    QList<BackupCopy> all = BackupListing::list(m_dir.backups());
    // The count and the size cover the backup folder only; the drafts are appended afterwards and
    // are not included.
    m_summary->setText(QStringLiteral("备份文件夹共 %1 个副本，占用 %2")
                           .arg(all.size())
                           .arg(BackupListModel::sizeText(BackupListing::folderSize(all))));
    // Drafts are listed with the copies: text of no chapter is found here too.
    all += BackupListing::drafts(m_dir.drafts());
    // Newest first by order. stable_sort keeps the listing's own sequence among copies whose order
    // values are equal.
    std::stable_sort(all.begin(), all.end(),
                     [](const BackupCopy& a, const BackupCopy& b) { return a.order > b.order; });
    m_model->setCopies(m_allChapters->isChecked() ? all : BackupListing::forChapter(all, chapter));
    // With no rows there is nothing to select, so showSelected is called directly to put the empty
    // text in the preview and update the buttons.
    if (m_model->rowCount() > 0)
        selectRow(0);
    else
        showSelected();
}

void BackupBrowser::selectRow(int row) {
    m_table->setCurrentIndex(m_model->index(row, 0));
}

const BackupCopy* BackupBrowser::selected() const {
    // An invalid current index has row -1, for which copyAt returns null; this is the case that
    // every caller tests for.
    return m_model->copyAt(m_table->currentIndex().row());
}

void BackupBrowser::showSelected() {
    const BackupCopy* copy = selected();
    if (!copy) {
        m_preview->setPlainText(QStringLiteral("没有副本。"));
        m_compare->clear();
        m_compareSummary->clear();
        updateButtons();
        return;
    }
    // The file is read in full on each row change, separately from the details that the model's
    // loader caches.
    const CopyText text = CopyReader::read(copy->path);
    if (!text.ok()) {
        m_preview->setPlainText(text.reason);
        m_compare->clear();
        m_compareSummary->setText(text.reason);
    } else {
        m_preview->setPlainText(text.text);
        // The comparison uses the editor's text as it is when the row is chosen. It is not redone
        // while the author goes on typing.
        const QString now = CopyReader::documentText(m_restore.host().currentContent());
        // The current text comes first and the copy second, and the ＋ and － counts in the summary
        // sentence are stated in that sense.
        const QList<LineDiff::Line> diff = LineDiff::compareTexts(now, text.text);
        const LineDiff::Summary summary = LineDiff::summarize(diff);
        m_compareSummary->setText(
            summary.added + summary.removed == 0
                ? QStringLiteral("副本与编辑器中的文字相同。")
                : QStringLiteral("恢复这个副本：＋ %1 段是副本有而当前没有的，－ %2 段是当前有而副本没有的。")
                      .arg(summary.added)
                      .arg(summary.removed));
        m_compare->setHtml(LineDiff::toHtml(diff));
    }
    updateButtons();
}

void BackupBrowser::updateButtons() {
    const BackupCopy* copy = selected();
    const CopyDetailsLoader::Details* details = copy ? m_model->detailsOf(copy->path) : nullptr;
    // Until the loader has reported, a copy counts as readable; once details exist, only an Ok
    // status enables restore and save-as.
    const bool readable = copy && (!details || details->status == CopyText::Status::Ok);
    m_restoreButton->setEnabled(readable);
    m_saveAsButton->setEnabled(readable);
    m_takeBackButton->setEnabled(m_restore.canTakeBack());
}

void BackupBrowser::restoreSelected() {
    const BackupCopy* selectedCopy = selected();
    if (!selectedCopy)
        return;
    // The row is copied out because the pointer points into the model's list, which setCopies
    // replaces. The copy stays valid through the prompt and the restore.
    const BackupCopy copy = *selectedCopy;
    // The file is read again before asking, so a copy that cannot be read is reported and the
    // question is never put.
    const CopyText text = CopyReader::read(copy.path);
    if (!text.ok()) {
        m_prompter->inform(QStringLiteral("不能恢复：%1").arg(text.reason));
        return;
    }
    MessageRequest ask;
    ask.text =
        QStringLiteral("用这个副本（%1，%2，%3 字）替换编辑器中的文字吗？\n\n"
                       "替换前的文字会先保存为一个“恢复前”副本，随时可以用“撤销恢复”取回。")
            .arg(backupKindLabel(copy.kind), copy.time().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            .arg(text.characters);
    ask.caption = QStringLiteral("恢复副本");
    ask.icon = MessageIcon::Question;
    ask.buttons = MessageButtons::YesNo;
    ask.defaultButton = Answer::No;
    if (m_prompter->message(ask) != Answer::Yes)
        return;
    const CopyRestore::Outcome outcome = m_restore.restore(copy);
    m_prompter->inform(outcome.message);
    // Reloading shows the folder's new state and, through updateButtons, whether the restore can
    // now be taken back.
    reload();
}

void BackupBrowser::takeBack() {
    MessageRequest ask;
    ask.text = QStringLiteral("撤销上一次恢复，让编辑器回到恢复之前的文字吗？");
    ask.caption = QStringLiteral("撤销恢复");
    ask.icon = MessageIcon::Question;
    ask.buttons = MessageButtons::YesNo;
    if (m_prompter->message(ask) != Answer::Yes)
        return;
    const CopyRestore::Outcome outcome = m_restore.takeBack();
    m_prompter->inform(outcome.message);
    reload();
}

void BackupBrowser::saveSelectedAs() {
    const BackupCopy* selectedCopy = selected();
    if (!selectedCopy)
        return;
    const BackupCopy copy = *selectedCopy;
    InputRequest request;
    request.prompt = QStringLiteral("新章节的名字（与当前章节放在同一卷中）：");
    request.title = QStringLiteral("另存为新章节");
    // The suggested name is the copy's chapter, or a fixed name when it has none, followed by the
    // copy's local time in month, day, hour and minute form.
    request.initialText =
        (copy.chapter.isEmpty() ? QStringLiteral("恢复的章节") : copy.chapter) +
        QStringLiteral("（%1）").arg(copy.time().toString(QStringLiteral("MM月dd日HH时mm分")));
    const std::optional<QString> name = m_prompter->input(request);
    // A cancelled input gives no value and nothing is saved. An empty string that was typed in is
    // passed on to saveAsChapter as it is.
    if (!name)
        return;
    m_prompter->inform(m_restore.saveAsChapter(copy, *name).message);
}

void BackupBrowser::keepChanged(int keep) {
    if (keep == m_retention.keep())
        return;
    // Deleting copies is never a side effect of turning the number: the
    // author sees how many go and agrees first.
    const int going = int(Retention::excess(m_retention.backupFolder(), keep).size());
    if (going > 0) {
        MessageRequest ask;
        ask.text =
            QStringLiteral("每章只保留最新的 %1 份定时备份和恢复前副本，将删除 %2 个较早的副本。确定吗？")
                .arg(keep)
                .arg(going);
        ask.caption = QStringLiteral("保留份数");
        ask.icon = MessageIcon::Question;
        ask.buttons = MessageButtons::YesNo;
        ask.defaultButton = Answer::No;
        if (m_prompter->message(ask) != Answer::Yes) {
            // Signals are blocked while the old value is put back, so keepChanged is not entered
            // again for it.
            const QSignalBlocker quiet(m_keep);
            m_keep->setValue(m_retention.keep());
            return;
        }
    }
    QString error;
    // The setting is stored before any pruning; if storing fails, nothing is deleted.
    if (!m_retention.setKeep(keep, &error)) {
        m_prompter->inform(QStringLiteral("保留份数没能保存：%1").arg(error));
        return;
    }
    // prune() returns the number of copies deleted, and the list is reloaded only when that number
    // is above zero.
    if (m_retention.prune() > 0)
        reload();
}

} // namespace yz::recovery
