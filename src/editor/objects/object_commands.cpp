/*
 * Carries out the commands on embedded files and charts: inserting them at a spot chosen by
 * placed, opening an embedded file through a temporary copy and the launcher, saving it elsewhere,
 * and entering chart data through a dialog that reopens on bad input. Every change to the objects
 * goes through the page view's ObjectLayer with add or replace. Every question and warning goes
 * through the editor's prompter. Opened copies are recorded by path in m_copyNames and
 * m_inDocument and watched by CopyWatcher. Its changed signal leads to takeBack, which finds the
 * object again and asks whether to take the edit in. roomFor checks the document-wide limit on
 * embedded bytes before anything is embedded or taken back.
 */
#include "editor/objects/object_commands.h"

#include "editor/dialogs/chart_dialog.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/objects/copy_watcher.h"
#include "editor/objects/embedded_file.h"
#include "editor/objects/object_layer.h"
#include "editor/objects/object_painter.h"
#include "editor/page/page_geometry.h"
#include "editor/page/page_view.h"
#include "platform/atomic_file.h"
#include "platform/launcher.h"
#include "platform/prompter.h"

#include <QLineF>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace yz::editor {

namespace {

// Integer division rounds down: 5,500,000 bytes / 1,048,576 gives "5".
QString megabytes(qint64 bytes) {
    return QString::number(bytes / (1024 * 1024));
}

} // namespace

// A new object goes where the author is writing: its top-left corner just
// below the caret, on the caret's page, when the caret is in view; else a
// centimetre inside the top-left margin corner of the page in view. A spot
// that another object of that page starts at already moves on by half a
// centimetre, so new objects never hide one another.
EwdObject ObjectCommands::placed(DocumentEditor* editor, int kind, QSizeF tenthsMm) {
    // All positions below are in tenths of a millimetre relative to the page's top-left corner;
    // the page index is 0-based until it is stored.
    const EwdPage& page = editor->document().page();
    const PageGeometry geometry(page);
    PageView* view = editor->pageView();
    EwdObject object;
    object.kind = kind;
    object.sheet = editor->document().currentIndex();

    int index = view->visiblePage();
    // Margins are stored in hundredths, so divide by 10 and add 100 tenths (1 cm): a 2500 margin
    // gives 250 + 100 = 350.
    QPointF spot(page.marginLeftHundredthsMm / 10 + 100, page.marginTopHundredthsMm / 10 + 100);
    const QRectF caret = view->caretRect();
    const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
    // The caret only counts when it exists and its bottom-left corner is in view. Its page is
    // limited to the last page there is.
    if (!caret.isNull() && shown.contains(caret.bottomLeft())) {
        index = std::min(geometry.pageAt(caret.bottom()), view->pageCount() - 1);
        // The caret's scene pixels, taken relative to its page's corner, are converted to tenths
        // of a millimetre.
        const QPointF onPage = caret.bottomLeft() - geometry.pageRect(index).topLeft();
        spot = QPointF(ObjectPainter::toTenthsMm(onPage.x()), ObjectPainter::toTenthsMm(onPage.y()));
    }
    // Objects store 1-based page numbers.
    object.page = index + 1;

    const QSizeF paper = QSizeF(geometry.pageSizeHundredthsMm()) / 10.0;
    // Clamps the corner so the whole object stays on the paper. Example: paper 2100 wide and
    // object 300 wide give x in [0, 1800]. An object wider than the paper gets an upper bound of 0
    // and sits at x = 0.
    const auto keepOnPaper = [&](QPointF at) {
        at.setX(std::clamp(at.x(), 0.0, std::max(0.0, paper.width() - tenthsMm.width())));
        at.setY(std::clamp(at.y(), 0.0, std::max(0.0, paper.height() - tenthsMm.height())));
        return at;
    };
    // A spot counts as taken when another object on the same sheet and page has its top-left
    // corner within 20 tenths (2 mm) of it.
    const auto taken = [&](const QPointF& at) {
        for (const EwdObject& other : editor->document().objects())
            if (other.sheet == object.sheet && other.page == object.page &&
                QLineF(other.geometry.topLeft(), at).length() < 20)
                return true;
        return false;
    };
    spot = keepOnPaper(spot);
    // Each step moves 5 mm down and right. Example: with paper 2100 and object 300, the free width
    // is 1800. A spot at x 1790 would step to 1840, which the clamp changes, so it wraps to
    // fmod(1860, 1800) = 60 at y 0. After 200 steps the last spot is used even if taken.
    for (int step = 0; step < 200 && taken(spot); ++step) {
        QPointF next = spot + QPointF(50, 50);
        // At the paper's edge the row of new objects starts again at the top.
        if (keepOnPaper(next) != next)
            next = QPointF(std::fmod(spot.x() + 70, std::max(1.0, paper.width() - tenthsMm.width())), 0);
        spot = keepOnPaper(next);
    }
    object.geometry = QRectF(spot, tenthsMm);
    return object;
}

// The own launcher is used until setLauncher supplies another. The connection's context is the
// editor widget, which the watcher's signal is tied to.
ObjectCommands::ObjectCommands(DocumentEditor* editor)
    : m_editor(editor), m_ownLauncher(std::make_unique<Launcher>()), m_launcher(m_ownLauncher.get()),
      m_watcher(new CopyWatcher(editor)) {
    QObject::connect(m_watcher, &CopyWatcher::changed, editor,
                     [this](const QString& path, const QByteArray& bytes) { takeBack(path, bytes); });
}

ObjectCommands::~ObjectCommands() {
    // The watcher belongs to the editor widget but calls back into us.
    delete m_watcher;
}

void ObjectCommands::setLauncher(Launcher* launcher) {
    // Passing null goes back to the own launcher.
    m_launcher = launcher ? launcher : m_ownLauncher.get();
}

void ObjectCommands::warn(const QString& text) const {
    MessageRequest request;
    request.text = text;
    request.caption = m_editor->programName();
    request.icon = MessageIcon::Warning;
    m_editor->prompter()->message(request);
}

// A cancelled or empty choice returns false without a message. Each failed load status gets its
// own warning. Only a loaded file that also fits the document limit is placed, 30 x 26 mm.
bool ObjectCommands::insertEmbedded() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.title = QStringLiteral("插入对象");
    request.filter = QStringLiteral("所有文件|*");
    const std::optional<QString> path = m_editor->prompter()->chooseFile(request);
    if (!path || path->isEmpty())
        return false;
    const EmbeddedFile::Loaded file = EmbeddedFile::load(*path);
    switch (file.status) {
    case EmbeddedFile::Status::Missing:
        warn(QStringLiteral("文件“%1”不存在。").arg(*path));
        return false;
    case EmbeddedFile::Status::Unreadable:
        warn(QStringLiteral("无法读取文件“%1”。%2").arg(*path, file.error));
        return false;
    case EmbeddedFile::Status::TooLarge:
        warn(QStringLiteral("文件“%1”太大，无法嵌入：嵌入的文件最大为 %2 MB。")
                 .arg(file.name, megabytes(EmbeddedFile::maxBytes)));
        return false;
    case EmbeddedFile::Status::Ok:
        break;
    }
    if (!roomFor(file.bytes.size(), file.name))
        return false;
    EwdObject object = placed(m_editor, ObjectPainter::Embedded, {300, 260});
    EmbeddedFile::store(object, file.name, file.bytes);
    m_editor->pageView()->objectLayer()->add(object);
    return true;
}

bool ObjectCommands::roomFor(qint64 bytes, const QString& name) const {
    // The bytes may be negative, as in takeBack when the new copy is smaller than the stored file.
    // Example: 2 MB stored, replaced by 3 MB, checks 1 MB more.
    if (EmbeddedFile::embeddedBytes(m_editor->document().objects()) + bytes <= EmbeddedFile::maxDocumentBytes)
        return true;
    warn(QStringLiteral("文档中嵌入的文件和图片已近上限（共 %1 MB），无法再嵌入“%2”。")
             .arg(megabytes(EmbeddedFile::maxDocumentBytes), name));
    return false;
}

// The same dialog object is run again after each warning, so the author's entries survive. Only
// cancelling returns nothing.
std::optional<ChartData> ObjectCommands::askChart(const ChartData& initial) {
    ChartDialog dialog(initial, m_editor);
    // A value that is no number keeps the dialog open with everything the
    // author typed, after the message says which row it is.
    for (;;) {
        if (m_editor->runDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        QString error;
        if (const std::optional<ChartData> data = dialog.chart(&error))
            return data;
        warn(error);
    }
}

bool ObjectCommands::insertChart() {
    const std::optional<ChartData> data = askChart(ChartData::sample());
    if (!data)
        return false;
    // A new chart is 90 x 60 mm and starts from the sample data.
    EwdObject object = placed(m_editor, ObjectPainter::Chart, {900, 600});
    data->writeTo(object);
    m_editor->pageView()->objectLayer()->add(object);
    return true;
}

// Returns a copy of the object, or nothing when the index is out of range or the kind differs.
std::optional<EwdObject> ObjectCommands::objectOfKind(int index, int kind) const {
    const QList<EwdObject>& objects = m_editor->document().objects();
    if (index < 0 || index >= objects.size() || objects.at(index).kind != kind)
        return std::nullopt;
    return objects.at(index);
}

// Only charts and embedded files are handled here; any other kind, or a bad index, returns false.
bool ObjectCommands::activate(int index) {
    const QList<EwdObject>& objects = m_editor->document().objects();
    if (index < 0 || index >= objects.size())
        return false;
    switch (objects.at(index).kind) {
    case ObjectPainter::Chart:
        editChart(index);
        return true;
    case ObjectPainter::Embedded:
        openEmbedded(index);
        return true;
    default:
        return false;
    }
}

QMenu* ObjectCommands::createMenu(int index, QWidget* parent) {
    const QList<EwdObject>& objects = m_editor->document().objects();
    if (index < 0 || index >= objects.size())
        return nullptr;
    // The object as it is now: the menu's commands act on it even if the
    // list changes while the menu is open.
    const EwdObject object = objects.at(index);
    // The parent widget owns the menu, and each action's connection lives as long as the menu
    // does.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("对象右键菜单"));
    switch (object.kind) {
    case ObjectPainter::Embedded:
        QObject::connect(menu->addAction(QStringLiteral("打开")), &QAction::triggered, menu,
                         [this, object] { open(object); });
        QObject::connect(menu->addAction(QStringLiteral("另存为...")), &QAction::triggered, menu,
                         [this, object] { saveAs(object); });
        break;
    case ObjectPainter::Chart:
        QObject::connect(menu->addAction(QStringLiteral("编辑图表数据...")), &QAction::triggered, menu,
                         [this, index] { editChart(index); });
        break;
    case ObjectPainter::Button:
    case ObjectPainter::TextFrame:
        QObject::connect(menu->addAction(QStringLiteral("编辑文字")), &QAction::triggered, menu,
                         [this, index] { m_editor->pageView()->objectLayer()->activate(index); });
        break;
    default:
        // Kinds without commands get no menu.
        delete menu;
        return nullptr;
    }
    return menu;
}

bool ObjectCommands::openEmbedded(int index) {
    const std::optional<EwdObject> object = objectOfKind(index, ObjectPainter::Embedded);
    return object && open(*object);
}

// The name is passed through safeFileName before it is shown or used for the copy. A file that
// runsCode reports needs an explicit Yes first, with No as the default.
bool ObjectCommands::open(const EwdObject& object) {
    const QString name = EmbeddedFile::safeFileName(EmbeddedFile::name(object));
    if (EmbeddedFile::runsCode(name)) {
        MessageRequest request;
        request.text = QStringLiteral("“%1”是程序或脚本，打开它就会运行其中的代码。"
                                      "只有确信它来源可靠时才应打开。\n仍要打开吗？")
                           .arg(name);
        request.caption = m_editor->programName();
        request.icon = MessageIcon::Warning;
        request.buttons = MessageButtons::YesNo;
        request.defaultButton = Answer::No;
        if (m_editor->prompter()->message(request) != Answer::Yes)
            return false;
    }
    QString error;
    const QString path = m_copies.write(name, EmbeddedFile::bytes(object), &error);
    if (path.isEmpty()) {
        warn(QStringLiteral("无法写出“%1”的临时副本。%2").arg(name, error));
        return false;
    }
    // The stored (unsanitized) name and the handed-out bytes are recorded per copy path; takeBack
    // uses both to find the object again. The watcher starts from the same bytes.
    m_copyNames.insert(path, EmbeddedFile::name(object));
    m_inDocument.insert(path, EmbeddedFile::bytes(object));
    m_watcher->watch(path, EmbeddedFile::bytes(object));
    if (!m_launcher->openFile(path)) {
        warn(QStringLiteral("没有能打开“%1”的程序。").arg(name));
        return false;
    }
    return true;
}

// m_asking stops a second question while the prompt is open. A change that arrives then is skipped
// here, and the re-read at the end picks it up.
void ObjectCommands::takeBack(const QString& path, const QByteArray& bytes) {
    // One question at a time; a further save meanwhile is looked at after.
    if (m_asking)
        return;
    const QByteArray before = m_inDocument.value(path);
    const QString stored = m_copyNames.value(path);
    const QString shown = EmbeddedFile::safeFileName(stored);
    // The object that was opened: the embedded file of that name whose bytes
    // are those the copy started from (or was last brought in with).
    int index = -1;
    const QList<EwdObject>& objects = m_editor->document().objects();
    QList<int> named;
    // Scans the embedded files with the stored name; the first whose bytes equal the recorded ones
    // is the object.
    for (int k = 0; k < objects.size(); ++k)
        if (objects.at(k).kind == ObjectPainter::Embedded && EmbeddedFile::name(objects.at(k)) == stored) {
            named.append(k);
            if (index < 0 && EmbeddedFile::bytes(objects.at(k)) == before)
                index = k;
        }
    // Its bytes changed since (an undo, say), but it is the only file of
    // that name: still the one.
    if (index < 0 && named.size() == 1)
        index = named.first();
    // With no object found, the bytes are settled so the watcher does not report this content
    // again, and the author is told that the edit stays outside.
    if (index < 0) {
        m_watcher->settle(path, bytes);
        warn(QStringLiteral("“%1”在其他程序中修改了，但文档里已没有打开时的那个文件，修改没有收回。"
                            "请在那个程序里另存一份。")
                 .arg(shown));
        return;
    }
    MessageRequest request;
    request.text = QStringLiteral("“%1”已在其他程序中修改。\n要把修改收回到文档中吗？").arg(shown);
    request.caption = m_editor->programName();
    request.icon = MessageIcon::Question;
    request.buttons = MessageButtons::YesNo;
    request.defaultButton = Answer::Yes;
    m_asking = true;
    const Answer answer = m_editor->prompter()->message(request);
    m_asking = false;
    // Asked about these bytes: the same content is not asked about again.
    m_watcher->settle(path, bytes);
    // The limit is checked for the difference only: the copy's size minus the object's current
    // size.
    if (answer == Answer::Yes &&
        roomFor(bytes.size() - EmbeddedFile::bytes(objects.value(index)).size(), shown)) {
        // The list may have changed while the question was open.
        const QList<EwdObject>& now = m_editor->document().objects();
        // The object must still be at that index, be an embedded file and have the stored name.
        // Otherwise nothing is taken in, though the bytes have already been settled.
        if (index < now.size() && now.at(index).kind == ObjectPainter::Embedded &&
            EmbeddedFile::name(now.at(index)) == stored) {
            EwdObject object = now.at(index);
            EmbeddedFile::store(object, stored, bytes);
            m_editor->pageView()->objectLayer()->replace(index, object);
            // The next change to the copy is matched against these bytes.
            m_inDocument.insert(path, bytes);
        }
    }
    // Saved again while the question was open: look once more.
    const EmbeddedFile::Loaded latest = EmbeddedFile::load(path);
    if (latest.status == EmbeddedFile::Status::Ok && latest.bytes != bytes)
        takeBack(path, latest.bytes);
}

bool ObjectCommands::saveEmbeddedAs(int index) {
    const std::optional<EwdObject> object = objectOfKind(index, ObjectPainter::Embedded);
    return object && saveAs(*object);
}

// Offers the sanitized name and writes the stored bytes unchanged through AtomicFile.
bool ObjectCommands::saveAs(const EwdObject& object) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("另存为");
    request.filter = QStringLiteral("所有文件|*");
    request.fileName = EmbeddedFile::safeFileName(EmbeddedFile::name(object));
    const std::optional<QString> path = m_editor->prompter()->chooseFile(request);
    if (!path || path->isEmpty())
        return false;
    QString error;
    if (!AtomicFile::write(*path, EmbeddedFile::bytes(object), &error)) {
        warn(QStringLiteral("无法保存文件“%1”。%2").arg(*path, error));
        return false;
    }
    return true;
}

bool ObjectCommands::editChart(int index) {
    std::optional<EwdObject> object = objectOfKind(index, ObjectPainter::Chart);
    if (!object)
        return false;
    const std::optional<ChartData> data = askChart(ChartData::fromObject(*object));
    if (!data)
        return false;
    // The list may have changed while the dialog was open (an autosave does
    // not, but an undo from the menu could).
    if (objectOfKind(index, ObjectPainter::Chart) != object)
        return false;
    // The new data is written into the copy, which then replaces the list entry.
    data->writeTo(*object);
    m_editor->pageView()->objectLayer()->replace(index, *object);
    return true;
}

} // namespace yz::editor
