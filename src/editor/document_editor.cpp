/*
 * Builds the editor widget from a shared EditorDocument, the PageView that shows it and the sheet
 * tab bar, and routes the editor's commands to them. File work goes to DocumentFiles, printing to
 * PageRenderer with one printer kept for the editor's lifetime, and each text command to a
 * short-lived TextCommands on the view. Every modal dialog passes through runDialog, so an
 * installed runner can answer it without blocking. The facets and object commands get the editor
 * itself and reach the document and view through its accessors.
 */
#include "editor/document_editor.h"

#include "editor/dialogs/date_time_dialog.h"
#include "editor/dialogs/find_replace_dialog.h"
#include "editor/dialogs/page_number_dialog.h"
#include "editor/dialogs/paragraph_dialog.h"
#include "editor/dialogs/password_dialog.h"
#include "editor/dialogs/print_settings_dialog.h"
#include "editor/dialogs/symbol_dialog.h"
#include "editor/document_files.h"
#include "editor/editor_document.h"
#include "editor/objects/object_commands.h"
#include "editor/objects/object_layer.h"
#include "editor/objects_facet.h"
#include "editor/page/page_renderer.h"
#include "editor/page/page_view.h"
#include "editor/page_facet.h"
#include "editor/revision_facet.h"
#include "editor/sheet_facet.h"
#include "editor/sheet_tab_bar.h"
#include "editor/table_facet.h"
#include "editor/tables/formula_watcher.h"
#include "editor/text_commands.h"

#include "platform/clock.h"
#include "platform/dialog_placement.h"
#include "platform/prompter.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace yz::editor {

struct DocumentEditor::Private {
    Prompter* prompter;
    EditorDocument* document = nullptr;
    PageView* view = nullptr;
    SheetTabBar* tabs = nullptr;
    std::unique_ptr<DocumentFiles> files;
    std::unique_ptr<QPrinter> printer;
    // The author chose paper and orientation in "打印设置": printing keeps them.
    bool paperChosen = false;
    // When empty, runDialog places the dialog and calls exec(); when set, it fully replaces both.
    DialogRunner runner;
    Clock ownClock;
    // Points at ownClock until setClock is given another clock; setClock(nullptr) points it back
    // here.
    const Clock* clock = &ownClock;
    QString previewText;
    PageFacet pageFacet;
    SheetFacet sheetFacet;
    ObjectsFacet objectsFacet;
    TableFacet tableFacet;
    RevisionFacet revisionFacet;
    // Created in the constructor only after the view exists, because the object layer's callbacks
    // installed there call into it.
    std::unique_ptr<ObjectCommands> objectCommands;

    Private(DocumentEditor* editor, Prompter* p)
        : prompter(p), pageFacet(editor), sheetFacet(editor), objectsFacet(editor), tableFacet(editor),
          revisionFacet(editor) {}
};

DocumentEditor::DocumentEditor(Prompter* prompter, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(this, prompter)) {
    // The document comes first: DocumentFiles, the view and the tab bar are all built on it.
    d->document = new EditorDocument(this);
    d->files = std::make_unique<DocumentFiles>(d->document, prompter);
    d->view = new PageView(d->document, this);
    d->tabs = new SheetTabBar(d->document, this);
    // Formula results follow the numbers they are made of.
    new FormulaWatcher(d->document, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->view, 1);
    layout->addWidget(d->tabs);
    // Focus given to the editor goes on to the view, where typing happens.
    setFocusProxy(d->view);
    // Used when the object layer asks for an object's new text. The prompter's result is returned
    // unchanged, so a cancelled prompt reaches the layer as the prompter reports it.
    d->view->objectLayer()->setTextAsker([this](const QString& current) {
        InputRequest request;
        request.prompt = QStringLiteral("文字：");
        request.title = QStringLiteral("编辑对象文字");
        request.initialText = current;
        return d->prompter->input(request);
    });
    d->objectCommands = std::make_unique<ObjectCommands>(this);
    d->view->objectLayer()->setActivator([this](int index) { return d->objectCommands->activate(index); });
    d->view->objectLayer()->setMenuRequest([this](int index, QPoint at) {
        // ObjectCommands may offer no menu for an index; then nothing is shown.
        QMenu* menu = d->objectCommands->createMenu(index, this);
        if (!menu)
            return;
        // popup() does not block, so the menu deletes itself when closed instead of piling up as
        // children of the editor.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });

    // View and document signals are forwarded as the editor's own, so callers never connect to the
    // inner objects.
    connect(d->view, &PageView::leftButtonDown, this, &DocumentEditor::leftButtonDown);
    connect(d->view, &PageView::keyPressed, this, &DocumentEditor::keyNotified);
    connect(d->document, &EditorDocument::modifiedChanged, this, &DocumentEditor::modifiedChanged);
    connect(d->document, &EditorDocument::edited, this, &DocumentEditor::edited);
    connect(d->document, &EditorDocument::pathChanged, this, &DocumentEditor::documentPathChanged);
}

DocumentEditor::~DocumentEditor() = default;

void DocumentEditor::setProgramName(const QString& name) {
    d->files->setProgramName(name);
}

QString DocumentEditor::programName() const {
    return d->files->programName();
}

void DocumentEditor::setPreviewText(const QString& text) {
    d->previewText = text;
}

QString DocumentEditor::previewText() const {
    return d->previewText;
}

bool DocumentEditor::openDocument(const QString& fileName, const QString& password, bool showOpenDialog,
                                  bool showPasswordDialog) {
    return d->files->open(fileName, password, showOpenDialog, showPasswordDialog);
}

void DocumentEditor::newDocument() {
    d->files->newDocument();
}

bool DocumentEditor::saveToPath(const QString& path, QString* errorOut) {
    // Words being typed over an object are the author's too.
    d->view->objectLayer()->flushEditing();
    return d->files->saveToPath(path, errorOut);
}

bool DocumentEditor::writeCopy(const QString& path, QString* errorOut) {
    d->view->objectLayer()->flushEditing();
    return d->files->writeCopy(path, errorOut);
}

bool DocumentEditor::lastWriteUnchanged() const {
    return d->files->lastWriteUnchanged();
}

QByteArray DocumentEditor::fileBytes(QString* errorOut) {
    d->view->objectLayer()->flushEditing();
    return d->files->bytes(errorOut);
}

QString DocumentEditor::documentPath() const {
    return d->document->path();
}

bool DocumentEditor::isModified() const {
    return d->document->isModified();
}

void DocumentEditor::setModified(bool modified) {
    d->document->setModified(modified);
}

bool DocumentEditor::hasPassword() const {
    return !d->document->password().isEmpty();
}

void DocumentEditor::setPassword(const QString& password) {
    d->document->setPassword(password);
    // Marks the document modified even when the password is unchanged or cleared, so the next save
    // writes the new protection.
    d->document->setModified(true);
}

void DocumentEditor::setZoom(int percent) {
    d->view->setZoom(percent);
}

int DocumentEditor::zoom() const {
    return d->view->zoom();
}

PageFacet* DocumentEditor::pageFacet() {
    return &d->pageFacet;
}

SheetFacet* DocumentEditor::sheetFacet() {
    return &d->sheetFacet;
}

ObjectsFacet* DocumentEditor::objectsFacet() {
    return &d->objectsFacet;
}

TableFacet* DocumentEditor::tableFacet() {
    return &d->tableFacet;
}

RevisionFacet* DocumentEditor::revisionFacet() {
    return &d->revisionFacet;
}

EditorDocument& DocumentEditor::document() {
    return *d->document;
}

QWidget* DocumentEditor::textView() const {
    return d->view;
}

void DocumentEditor::setDialogRunner(DialogRunner runner) {
    d->runner = std::move(runner);
}

// The runner decides the result code alone; placement is applied only on the exec() path.
int DocumentEditor::runDialog(QDialog& dialog) {
    if (d->runner)
        return d->runner(dialog);
    DialogPlacement::prepare(&dialog);
    return dialog.exec();
}

QPrinter* DocumentEditor::printer() {
    // Made lazily and then kept, so paper and orientation chosen in printerSetup stay for every
    // later print and preview.
    if (!d->printer)
        d->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return d->printer.get();
}

PageView* DocumentEditor::pageView() const {
    return d->view;
}

QTextCursor DocumentEditor::textCursor() const {
    return d->view->textCursor();
}

void DocumentEditor::setTextCursor(const QTextCursor& cursor) {
    d->view->setTextCursor(cursor);
}

Prompter* DocumentEditor::prompter() const {
    return d->prompter;
}

void DocumentEditor::setLauncher(Launcher* launcher) {
    d->objectCommands->setLauncher(launcher);
}

ObjectCommands* DocumentEditor::objectCommands() const {
    return d->objectCommands.get();
}

} // namespace yz::editor

// ---------------------------------------------------------------------------
namespace yz::editor {

// Besides Accepted and Rejected, the dialog can return its own ClearPassword code; any other
// result leaves the password as it is.
void DocumentEditor::passwordDialog() {
    PasswordDialog dialog(this);
    const int result = runDialog(dialog);
    if (result == QDialog::Accepted) {
        // Only a password typed the same way twice: one typo would lock the
        // author out of his own text for good.
        if (dialog.confirmed())
            setPassword(dialog.password());
    } else if (result == PasswordDialog::ClearPassword) {
        setPassword(QString());
    }
}

void DocumentEditor::printerSetup() {
    // The system's print dialog, used to choose only: the printer, its paper
    // and orientation are kept on our printer for "打印" and "打印预览".
    QPrintDialog dialog(printer(), this);
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Relabels the OK button when a Qt button box is found inside the dialog; a dialog without one
    // keeps its own label.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("确定"));
    }
    // paperChosen is only ever set to true, never cleared, so once chosen the printer's paper and
    // orientation are used from then on.
    if (runDialog(dialog) == QDialog::Accepted)
        d->paperChosen = true;
}

bool DocumentEditor::print(bool showSettings) {
    QPrinter* target = printer();
    if (showSettings) {
        // The page count lets the settings dialog offer a valid page range; apply() writes the
        // choices into the printer only after OK.
        PrintSettingsDialog dialog(target, PageRenderer(*d->document).pageCount(), this);
        if (runDialog(dialog) != QDialog::Accepted)
            return false;
        dialog.apply();
    }
    const bool printed =
        PageRenderer(*d->document).print(target, target->fromPage(), target->toPage(), d->paperChosen);
    // A failed print is always warned about here, whether or not settings were shown.
    if (!printed)
        d->files->warn(QStringLiteral("无法打印文档。"));
    return printed;
}

void DocumentEditor::printPreview() {
    QPrintPreviewDialog dialog(printer(), this);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* preview) { PageRenderer(*d->document).print(preview, 0, 0, d->paperChosen); });
    runDialog(dialog);
}

void DocumentEditor::undo() {
    d->view->undo();
}

void DocumentEditor::redo() {
    d->view->redo();
}

void DocumentEditor::cut() {
    // A new TextCommands per call: these commands keep no state between calls, so each one acts on
    // the view as it is now.
    TextCommands(d->view).cut();
}

void DocumentEditor::copy() {
    TextCommands(d->view).copy();
}

void DocumentEditor::paste() {
    TextCommands(d->view).paste();
}

void DocumentEditor::selectAll() {
    TextCommands(d->view).selectAll();
}

void DocumentEditor::deleteSelection() {
    TextCommands(d->view).deleteSelection();
}

void DocumentEditor::decreaseFontSize() {
    TextCommands(d->view).decreaseFontSize();
}

void DocumentEditor::insertText(int position, const QString& objectName, const QString& text) {
    // Only the caret (position 2) of the body text is a place this editor
    // knows; other places are left alone rather than guessed.
    if (position != 2 || !objectName.isEmpty())
        return;
    TextCommands(d->view).insertAtCaret(text);
}

void DocumentEditor::findDialog() {
    FindReplaceDialog dialog(this, false);
    runDialog(dialog);
}

void DocumentEditor::replaceDialog() {
    FindReplaceDialog dialog(this, true);
    runDialog(dialog);
}

void DocumentEditor::dateTimeDialog() {
    // The dialog starts from the configured clock's time, so a test clock gives fixed dates.
    DateTimeDialog dialog(d->clock->now(), this);
    if (runDialog(dialog) == QDialog::Accepted)
        TextCommands(d->view).insertAtCaret(dialog.text());
}

void DocumentEditor::pageNumberDialog() {
    PageNumberDialog dialog(this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // The page number field goes into the header or footer with the chosen alignment, replacing
    // the text the facet had there.
    if (dialog.inHeader())
        d->pageFacet.setHeaderText(dialog.fieldText(), dialog.alignment());
    else
        d->pageFacet.setFooterText(dialog.fieldText(), dialog.alignment());
}

void DocumentEditor::fontDialog() {
    // Works on a copy of the view's cursor. Merging through it changes the document, and setting
    // it back keeps the view's caret and selection where the change was made.
    QTextCursor cursor = textCursor();
    QFontDialog dialog(cursor.charFormat().font(), this);
    // Qt's own dialog is forced because the sample field below exists only in it; a native dialog
    // has no such child.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("字体"));
    // Replaces Qt's sample with the program's preview text when both the field and a non-empty
    // preview text exist; otherwise Qt's sample stays.
    if (auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));
        sample && !d->previewText.isEmpty())
        sample->setText(d->previewText);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    QTextCharFormat format;
    // Only the font properties the chosen QFont marks as set are written, and merging keeps the
    // selection's other character properties, such as colour.
    format.setFont(dialog.currentFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    cursor.mergeCharFormat(format);
    setTextCursor(cursor);
}

void DocumentEditor::paragraphDialog() {
    QTextCursor cursor = textCursor();
    // The caret font's size as actually resolved in pixels; for example, a 12 pt font on a 96-dpi
    // screen gives 16.
    const qreal fontPixels = QFontInfo(cursor.charFormat().font()).pixelSize();
    ParagraphDialog dialog(cursor.blockFormat(), fontPixels, this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // Only the properties set in the dialog's format are merged into the blocks under the cursor.
    cursor.mergeBlockFormat(dialog.format());
    setTextCursor(cursor);
}

void DocumentEditor::symbolDialog() {
    SymbolDialog dialog(this);
    if (runDialog(dialog) == QDialog::Accepted)
        TextCommands(d->view).insertAtCaret(dialog.symbol());
}

void DocumentEditor::setClock(const Clock* clock) {
    d->clock = clock ? clock : &d->ownClock;
    // The document gets a lambda that reads d->clock on every call, so a later setClock takes
    // effect without handing the document a new function.
    d->document->setClock([this] { return d->clock->now(); });
}

} // namespace yz::editor
