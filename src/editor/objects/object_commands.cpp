#include "editor/objects/object_commands.h"

#include "editor/dialogs/chart_dialog.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/objects/embedded_file.h"
#include "editor/objects/object_layer.h"
#include "editor/objects/object_painter.h"
#include "editor/page/page_view.h"
#include "platform/atomic_file.h"
#include "platform/launcher.h"
#include "platform/prompter.h"

#include <QMenu>

namespace yz::editor {

namespace {

QString megabytes(qint64 bytes) {
    return QString::number(bytes / (1024 * 1024));
}

} // namespace

// A new object starts a centimetre inside the top-left margin corner of the
// page the author is looking at.
EwdObject ObjectCommands::placed(DocumentEditor* editor, int kind, QSizeF tenthsMm) {
    const EwdPage& page = editor->document().page();
    EwdObject object;
    object.kind = kind;
    object.sheet = editor->document().currentIndex();
    object.page = editor->pageView()->visiblePage() + 1;
    object.geometry = QRectF(
        QPointF(page.marginLeftHundredthsMm / 10 + 100, page.marginTopHundredthsMm / 10 + 100), tenthsMm);
    return object;
}

ObjectCommands::ObjectCommands(DocumentEditor* editor)
    : m_editor(editor), m_ownLauncher(std::make_unique<Launcher>()), m_launcher(m_ownLauncher.get()) {}

ObjectCommands::~ObjectCommands() = default;

void ObjectCommands::setLauncher(Launcher* launcher) {
    m_launcher = launcher ? launcher : m_ownLauncher.get();
}

void ObjectCommands::warn(const QString& text) const {
    MessageRequest request;
    request.text = text;
    request.caption = m_editor->programName();
    request.icon = MessageIcon::Warning;
    m_editor->prompter()->message(request);
}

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
    if (EmbeddedFile::embeddedBytes(m_editor->document().objects()) + bytes <= EmbeddedFile::maxDocumentBytes)
        return true;
    warn(QStringLiteral("文档中嵌入的文件和图片已近上限（共 %1 MB），无法再嵌入“%2”。")
             .arg(megabytes(EmbeddedFile::maxDocumentBytes), name));
    return false;
}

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
    EwdObject object = placed(m_editor, ObjectPainter::Chart, {900, 600});
    data->writeTo(object);
    m_editor->pageView()->objectLayer()->add(object);
    return true;
}

std::optional<EwdObject> ObjectCommands::objectOfKind(int index, int kind) const {
    const QList<EwdObject>& objects = m_editor->document().objects();
    if (index < 0 || index >= objects.size() || objects.at(index).kind != kind)
        return std::nullopt;
    return objects.at(index);
}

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
        delete menu;
        return nullptr;
    }
    return menu;
}

bool ObjectCommands::openEmbedded(int index) {
    const std::optional<EwdObject> object = objectOfKind(index, ObjectPainter::Embedded);
    return object && open(*object);
}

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
    if (!m_launcher->openFile(path)) {
        warn(QStringLiteral("没有能打开“%1”的程序。").arg(name));
        return false;
    }
    return true;
}

bool ObjectCommands::saveEmbeddedAs(int index) {
    const std::optional<EwdObject> object = objectOfKind(index, ObjectPainter::Embedded);
    return object && saveAs(*object);
}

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
    data->writeTo(*object);
    m_editor->pageView()->objectLayer()->replace(index, *object);
    return true;
}

} // namespace yz::editor
