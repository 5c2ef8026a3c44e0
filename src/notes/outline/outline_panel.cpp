/*
 * A dock that edits the chapter, volume and book outlines of the chapter the editor holds. It
 * works through an OutlineDraft, which holds the loaded text and does the writing. Each keystroke
 * updates the draft and restarts a single-shot timer. The timer, a status change, a chapter
 * switch, a deletion and hiding the dock all end in flush, which saves a dirty draft and shows any
 * failure. showDraft pushes the draft into the widgets with m_showing set, so the signals that
 * causes are not taken as edits.
 */
#include "outline_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace yz::notes {

OutlinePanel::OutlinePanel(const QString& booksFolder, QWidget* parent)
    : QDockWidget(QStringLiteral("大纲"), parent), m_draft(booksFolder), m_place(new QLabel),
      m_problem(new QLabel), m_tabs(new QTabWidget), m_status(new QComboBox), m_saveTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("大纲面板"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    m_place->setObjectName(QStringLiteral("大纲位置标签"));
    m_place->setWordWrap(true);
    m_problem->setObjectName(QStringLiteral("大纲问题标签"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_problem->hide();

    // The three tables are indexed by part in the order the loop adds tabs, so each needs
    // PartCount entries in that order.
    static const char* const names[] = {"章大纲编辑框", "卷大纲编辑框", "书大纲编辑框"};
    static const char* const tabs[] = {"本章", "本卷", "全书"};
    static const char* const hints[] = {"这一章要写什么：情节、人物、伏笔……", "这一卷的主线和节奏",
                                        "全书的主线、结局和设定要点"};
    for (int part = 0; part < OutlineDraft::PartCount; ++part) {
        auto* edit = new QPlainTextEdit;
        edit->setObjectName(QString::fromUtf8(names[part]));
        edit->setPlaceholderText(QString::fromUtf8(hints[part]));
        edit->setAccessibleName(QString::fromUtf8(tabs[part]) + QStringLiteral("大纲"));
        connect(edit, &QPlainTextEdit::textChanged, this, [this, part] { edited(OutlineDraft::Part(part)); });
        m_editors[part] = edit;
        m_tabs->addTab(edit, QString::fromUtf8(tabs[part]));
    }
    m_tabs->setObjectName(QStringLiteral("大纲页签"));

    auto* statusRow = new QHBoxLayout;
    auto* statusLabel = new QLabel(QStringLiteral("本章状态"));
    m_status->setObjectName(QStringLiteral("章节状态框"));
    m_status->addItems(OutlineFile::statusTexts());
    statusLabel->setBuddy(m_status);
    statusRow->addWidget(statusLabel);
    statusRow->addWidget(m_status, 1);
    // The combo index is cast straight to a Status, which relies on statusTexts listing the words
    // in enum order.
    connect(m_status, &QComboBox::currentIndexChanged, this, [this](int index) {
        // m_showing skips the change showDraft itself makes; -1 comes when the box has no current
        // item.
        if (m_showing || index < 0)
            return;
        m_draft.setStatus(OutlineFile::Status(index));
        // A status choice is written at once instead of waiting for the timer.
        flush();
    });

    layout->addWidget(m_place);
    layout->addWidget(m_problem);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(statusRow);
    setWidget(body);

    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(kSaveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, [this] { flush(); });
    showDraft();
}

void OutlinePanel::edited(OutlineDraft::Part part) {
    if (m_showing)
        return;
    m_draft.setText(part, m_editors[part]->toPlainText());
    // Only a dirty draft restarts the timer, so the write comes kSaveDelayMs after the last key of
    // a burst.
    if (m_draft.isDirty())
        m_saveTimer->start();
}

bool OutlinePanel::flush(QString* error) {
    m_saveTimer->stop();
    if (!m_draft.isDirty())
        return true;
    QString problem;
    const bool ok = m_draft.save(&problem);
    // A later successful save clears and hides the reason a failed one left.
    m_problem->setText(ok ? QString() : problem);
    m_problem->setVisible(!ok);
    if (error)
        *error = problem;
    Q_EMIT saved();
    return ok;
}

void OutlinePanel::setChapter(const QString& chapterPath) {
    // Asking again for the chapter already held neither flushes nor reloads.
    if (m_draft.holds() && m_draft.chapterPath() == chapterPath)
        return;
    flush();
    // A save that failed keeps the text on screen; another chapter's outline
    // only replaces it once it is written.
    if (m_draft.isDirty())
        return;
    // A path that is not a chapter, or one the draft cannot load, leaves the panel empty.
    if (chapterPath.isEmpty() || !m_draft.load(chapterPath))
        m_draft.clear();
    showDraft();
}

void OutlinePanel::follow(const QString& oldPath, const QString& newPath) {
    m_draft.follow(oldPath, newPath);
    showDraft();
}

void OutlinePanel::entryRemoved(const QString& path) {
    if (!m_draft.holds())
        return;
    const QString held = m_draft.chapterPath();
    // The '/' keeps a sibling from matching: deleting "Vol1" lets go of a chapter in "Vol1/…" but
    // not one in "Vol10/…".
    if (held != path && !held.startsWith(path + QLatin1Char('/')))
        return;
    // Flushed before clearing, so pending text is written while its folder still exists.
    flush();
    m_draft.clear();
    showDraft();
}

void OutlinePanel::showDraft() {
    // Held true until the end, so the textChanged and currentIndexChanged signals raised below are
    // ignored.
    m_showing = true;
    const bool holds = m_draft.holds();
    const OutlinePlace& place = m_draft.place();
    m_place->setText(holds ? QStringLiteral("%1 › %2 › %3").arg(place.book, place.volume, place.chapter)
                           : QStringLiteral("当前文档不是书籍中的章节，没有大纲。"));
    QStringList problems;
    for (int part = 0; part < OutlineDraft::PartCount; ++part) {
        QPlainTextEdit* edit = m_editors[part];
        const auto p = OutlineDraft::Part(part);
        // Only text that differs goes in, so the cursor of a panel that just
        // followed a rename stays where the author was typing.
        if (edit->toPlainText() != m_draft.text(p))
            edit->setPlainText(m_draft.text(p));
        edit->setEnabled(holds);
        edit->setReadOnly(!m_draft.isReadable(p));
        // A part whose file could not be read is read-only and adds its reason; removeDuplicates
        // keeps one line when parts report the same reason.
        if (!m_draft.isReadable(p))
            problems << m_draft.problem(p);
    }
    problems.removeDuplicates();
    m_problem->setText(problems.join(QLatin1Char('\n')));
    m_problem->setVisible(!problems.isEmpty());
    m_status->setCurrentIndex(int(m_draft.status()));
    // The status lives in the chapter's entry, so it can only change when the chapter's outline
    // file was read.
    m_status->setEnabled(holds && m_draft.isReadable(OutlineDraft::ChapterPart));
    m_showing = false;
}

void OutlinePanel::hideEvent(QHideEvent* event) {
    // Hiding the dock writes whatever is still pending at once.
    flush();
    QDockWidget::hideEvent(event);
}

} // namespace yz::notes
