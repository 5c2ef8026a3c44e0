/*
 * A top-level window that shows one book through OutlineViewModel in a tree. ChapterWordCounts
 * supplies the word counts, and a file watcher reloads the book when its folders change. Picking a
 * book, showBook and reload all follow the same steps: set or reload the model, expand the tree,
 * rewatch the folders now shown, and recount. The model's move, order and failure signals are
 * passed on as this window's own signals.
 */
#include "outline_view.h"

#include "notes/outline/chapter_word_counts.h"
#include "notes/outline/outline_file.h"
#include "notes/outline/outline_view_model.h"
#include "publish/book_outline.h"

#include <QComboBox>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace yz::notes {

namespace {

// The status column is chosen from its three words, never typed.
class StatusDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Activating an item both commits and closes, so a single pick writes the status. The
    // const_cast lets this const method emit the delegate's signals.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("状态选择框"));
        box->addItems(OutlineFile::statusTexts());
        // The choice is written as soon as it is made.
        connect(box, &QComboBox::activated, this, [this, box] {
            auto* self = const_cast<StatusDelegate*>(this);
            Q_EMIT self->commitData(box);
            Q_EMIT self->closeEditor(box);
        });
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Picks the item whose text matches the status word the model gives for the edit role.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The model maps the chosen word back to a Status and writes it to the outline file.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

// Reading the folders again waits for a burst of changes to end (a save
// writes a temporary file, then renames it).
constexpr int kReloadDelayMs = 300;

} // namespace

OutlineView::OutlineView(const QString& booksFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_books(booksFolder), m_model(new OutlineViewModel(booksFolder, this)),
      m_counts(new ChapterWordCounts(this)), m_bookBox(new QComboBox), m_tree(new QTreeView),
      m_summary(new QLabel), m_watcher(new QFileSystemWatcher(this)), m_reloadTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("大纲视图"));
    setWindowTitle(QStringLiteral("大纲视图"));
    resize(760, 560);

    auto* layout = new QVBoxLayout(this);
    auto* bookRow = new QHBoxLayout;
    auto* bookLabel = new QLabel(QStringLiteral("书籍"));
    m_bookBox->setObjectName(QStringLiteral("大纲书籍框"));
    m_bookBox->setMinimumContentsLength(16);
    bookLabel->setBuddy(m_bookBox);
    bookRow->addWidget(bookLabel);
    bookRow->addWidget(m_bookBox);
    bookRow->addStretch(1);
    layout->addLayout(bookRow);

    m_tree->setObjectName(QStringLiteral("大纲列表"));
    m_tree->setModel(m_model);
    // Only the status column gets this editor; the model's flags keep every other column
    // read-only.
    m_tree->setItemDelegateForColumn(OutlineViewModel::StatusColumn, new StatusDelegate(m_tree));
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(true);
    // InternalMove drags go through the model's mimeData and dropMimeData, which turn a drop into
    // a move on disk.
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);
    m_tree->setDefaultDropAction(Qt::MoveAction);
    // Double click is not an edit trigger: activated starts the status editor itself, so a double
    // click elsewhere opens the chapter instead.
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setAlternatingRowColors(true);
    m_tree->setAccessibleDescription(QStringLiteral("拖动章节可调整顺序，双击打开章节"));
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(OutlineViewModel::OutlineColumn, QHeaderView::Stretch);
    m_tree->setColumnWidth(OutlineViewModel::NameColumn, 180);
    m_tree->setColumnWidth(OutlineViewModel::CountColumn, 80);
    m_tree->setColumnWidth(OutlineViewModel::StatusColumn, 80);
    layout->addWidget(m_tree, 1);
    m_summary->setObjectName(QStringLiteral("大纲统计标签"));
    layout->addWidget(m_summary);

    connect(m_bookBox, &QComboBox::activated, this, [this] {
        m_model->setBook(m_bookBox->currentText());
        m_tree->expandAll();
        // Rewatched because each book has its own set of volume and chapter folders.
        watchFolders();
        countWords();
    });
    connect(m_tree, &QTreeView::doubleClicked, this, &OutlineView::activated);
    connect(m_counts, &ChapterWordCounts::counted, this, [this](const QString& path, qint64 count) {
        // The counter reports a chapter it could not count with a negative value, and it is stored
        // as kUncountable.
        m_model->setWordCount(path, count < 0 ? OutlineViewModel::kUncountable : count);
    });
    connect(m_model, &OutlineViewModel::failed, this, &OutlineView::failed);
    connect(m_model, &OutlineViewModel::chapterMoved, this, &OutlineView::chapterMoved);
    // The model has already reloaded; expanding and rewatching keep the tree open and cover any
    // folder the order change touched.
    connect(m_model, &OutlineViewModel::orderChanged, this, [this](const QString& folder) {
        m_tree->expandAll();
        watchFolders();
        Q_EMIT orderChanged(folder);
    });
    // Refreshed on every reset: top-level rows count as volumes and chapterPaths gives the chapter
    // total.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_summary->setText(QStringLiteral("%1 卷，%2 章。拖动章节调整顺序；双击章节打开，双击状态修改。")
                               .arg(m_model->rowCount())
                               .arg(m_model->chapterPaths().size()));
    });

    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(kReloadDelayMs);
    connect(m_reloadTimer, &QTimer::timeout, this, &OutlineView::reload);
    // Each change restarts the timer, so a burst of changes gives one reload kReloadDelayMs after
    // the last.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_reloadTimer, qOverload<>(&QTimer::start));
}

OutlineView::~OutlineView() = default;

void OutlineView::fillBooks(const QString& book) {
    const QStringList books = publish::BookOutline::books(m_books);
    m_bookBox->clear();
    m_bookBox->addItems(books);
    // A book no longer listed falls back to the first. With no books at all, value(0) is empty and
    // the model shows nothing.
    const QString shown = books.contains(book) ? book : books.value(0);
    m_bookBox->setCurrentText(shown);
    m_model->setBook(shown);
}

void OutlineView::showBook(const QString& book) {
    fillBooks(book);
    m_tree->expandAll();
    watchFolders();
    countWords();
}

void OutlineView::reload() {
    const QModelIndex current = m_tree->currentIndex();
    // The selection is kept by path, because the model reset makes every row index invalid.
    const QString selected = current.data(OutlineViewModel::PathRole).toString();
    const QString book = m_model->book();
    // The book itself may have been renamed or deleted in the catalog.
    if (!publish::BookOutline::books(m_books).contains(book)) {
        // With an empty name, showBook picks the first listed book.
        showBook(QString());
        return;
    }
    m_model->reload();
    m_tree->expandAll();
    if (!selected.isEmpty())
        m_tree->setCurrentIndex(m_model->indexOfPath(selected));
    watchFolders();
    countWords();
}

void OutlineView::watchFolders() {
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    if (m_model->book().isEmpty())
        return;
    // Watching the books folder and the book folder catches the book or its volumes being added,
    // renamed or deleted.
    QStringList folders{m_books, m_books + QLatin1Char('/') + m_model->book()};
    for (const QString& path : m_model->chapterPaths())
        folders << path.left(path.lastIndexOf(QLatin1Char('/')));
    for (int v = 0; v < m_model->rowCount(); ++v)
        folders << m_books + QLatin1Char('/') + m_model->book() + QLatin1Char('/') +
                       m_model->index(v, 0).data().toString();
    folders.removeDuplicates();
    m_watcher->addPaths(folders);
}

void OutlineView::countWords() {
    m_counts->count(m_model->chapterPaths());
}

void OutlineView::activated(const QModelIndex& index) {
    // A double click on the status cell edits it. Volume rows carry no path, so double-clicking
    // them opens nothing.
    if (index.column() == OutlineViewModel::StatusColumn) {
        m_tree->edit(index);
        return;
    }
    const QString path = index.data(OutlineViewModel::PathRole).toString();
    if (!path.isEmpty())
        Q_EMIT chapterOpenRequested(path);
}

} // namespace yz::notes
