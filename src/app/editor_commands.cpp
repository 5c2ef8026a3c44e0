/*
 * Wires the editing menu items to the document editor through MainMenu::on. Each command gets
 * either a lambda making one editor or facet call, or a slot here when it needs a prompt, a check
 * or two steps. The object, table and page facets are fetched from the editor when an item fires,
 * not kept. The revision check mark is the one piece of shared state: the menu flips it,
 * applyRevisionCheck copies it into the editor, and syncRevisionCheck copies the editor's mode
 * back after each revisionModeChanged.
 */
#include "editor_commands.h"

#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/objects_facet.h"
#include "editor/page_facet.h"
#include "editor/revision_facet.h"
#include "editor/table_facet.h"
#include "main_menu.h"
#include "platform/prompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <functional>

namespace yz::app {

using editor::DocumentEditor;

EditorCommands::EditorCommands(DocumentEditor* editor, Prompter* prompter, MainMenu* menu, QObject* parent)
    : QObject(parent), m_editor(editor), m_prompter(prompter), m_menu(menu) {
    // The constructor does not call syncRevisionCheck, so the check mark reflects the editor's
    // mode only after the first revisionModeChanged.
    connectOneCallItems();
    // After every open the check shows the mode the document came with.
    connect(&editor->document(), &editor::EditorDocument::revisionModeChanged, this,
            &EditorCommands::syncRevisionCheck);
}

void EditorCommands::connectOneCallItems() {
    DocumentEditor* e = m_editor;
    MainMenu* menu = m_menu;
    // Wraps the std::function in a fresh lambda so every item goes through MainMenu::on with this
    // object passed alongside, which keeps each wiring below to one line.
    auto on = [this, menu](Command id, std::function<void()> call) {
        menu->on(id, this, [call] { call(); });
    };
    // These return the facet at the moment an item fires rather than one fetched now, so the
    // lambdas below hold only the editor pointer.
    auto objects = [e] { return e->objectsFacet(); };
    auto table = [e] { return e->tableFacet(); };
    auto page = [e] { return e->pageFacet(); };

    // "撤消" takes the last change of the sheet back, text or object (Ctrl+Z,
    // held by the item); "重做" does it again.
    on(Command::Undo, [e] { e->undo(); });
    on(Command::Redo, [e] { e->redo(); });
    on(Command::Cut, [e] { e->cut(); });
    on(Command::Copy, [e] { e->copy(); });
    on(Command::Paste, [e] { e->paste(); });
    on(Command::Find, [e] { e->findDialog(); });
    on(Command::Replace, [e] { e->replaceDialog(); });
    on(Command::SelectAll, [e] { e->selectAll(); });
    on(Command::Clear, [e] { e->deleteSelection(); });

    on(Command::InsertDateTime, [e] { e->dateTimeDialog(); });
    on(Command::InsertPageNumber, [e] { e->pageNumberDialog(); });
    // The object insertions differ only in the number handed to insertObject, so they share one
    // loop; the table insert also goes through insertObject, not the table facet.
    const std::pair<Command, int> kinds[] = {
        {Command::InsertPicture, 11},    {Command::InsertButton, 0},     {Command::InsertCircle, 1},
        {Command::InsertSquareSeal, 18}, {Command::InsertStar, 13},      {Command::InsertRoundSeal, 2},
        {Command::InsertTextFrame, 23},  {Command::InsertWatermark, 24}, {Command::InsertChart, 25},
        {Command::InsertOleObject, 26},  {Command::InsertTable, 21}};
    for (const auto& [id, kind] : kinds) {
        // A structured binding cannot be captured by a lambda before C++20, so the kind is first
        // copied into a plain local.
        const int k = kind;
        on(id, [objects, k] { objects()->insertObject(k); });
    }
    // A fixed arc: centre 50 mm / 80 mm from the page's left and top edges,
    // radius 30 mm, from 0 to 250 degrees, as an arc (type 2).
    on(Command::InsertArc, [objects] { objects()->drawArc(500, 800, 300, 0, 250, 2); });
    on(Command::InsertText, [this] { insertTextFromBox(); });
    on(Command::InsertSymbol, [e] { e->symbolDialog(); });
    on(Command::InsertHeader, [page] { page()->insertHeader(); });
    on(Command::InsertFooter, [page] { page()->insertFooter(); });
    on(Command::DeleteHeader, [page] { page()->deleteHeader(); });
    on(Command::DeleteFooter, [page] { page()->deleteFooter(); });

    on(Command::DecreaseFontSize, [e] { e->decreaseFontSize(); });
    on(Command::Font, [e] { e->fontDialog(); });
    on(Command::Paragraph, [e] { e->paragraphDialog(); });

    on(Command::AlignBottom, [objects] { objects()->alignBottom(); });
    on(Command::SameWidth, [objects] { objects()->sameWidth(); });
    on(Command::Group, [this] { group(); });
    on(Command::BringForward, [objects] { objects()->bringForward(); });
    on(Command::SendBackward, [objects] { objects()->sendBackward(); });
    on(Command::EqualHorizontalSpacing, [objects] { objects()->equalHorizontalSpacing(); });

    on(Command::IsTable, [this] { showIsTable(); });
    // Above and below, and left and right, share one facet call each and are told apart only by
    // its argument.
    on(Command::InsertRowAbove, [table] { table()->insertRow(1); });
    on(Command::InsertRowBelow, [table] { table()->insertRow(2); });
    on(Command::InsertColumnLeft, [table] { table()->insertColumn(1); });
    on(Command::InsertColumnRight, [table] { table()->insertColumn(2); });
    on(Command::DeleteRow, [table] { table()->deleteCurrentRow(); });
    on(Command::DeleteColumn, [table] { table()->deleteCurrentColumn(); });
    on(Command::DrawTableLines, [table] { table()->drawLines(); });
    on(Command::EraseTableLines, [table] { table()->eraseLines(); });
    on(Command::CanMergeRows, [this] { showCanMergeRows(); });
    on(Command::CanMergeColumns, [this] { showCanMergeColumns(); });
    // The editor names its merges the other way round: "横行合并" is its
    // "垂直合并(&V)" and "纵向合并" its "水平合并(&H)".
    on(Command::MergeRows, [table] { table()->mergeVertically(); });
    on(Command::MergeColumns, [table] { table()->mergeHorizontally(); });
    on(Command::MergeCells, [table] { table()->mergeCells(); });
    on(Command::SplitCell, [table] { table()->splitCellDialog(); });
    on(Command::Formula, [table] { table()->formulaDialog(); });
    on(Command::Sort, [table] { table()->sortDialog(); });

    on(Command::RevisionMode, [this] { applyRevisionCheck(); });
    on(Command::RevisionDialog, [e] { e->revisionFacet()->reviewDialog(); });

    on(Command::CopyWholeDocument, [this] { copyWholeDocument(); });
    on(Command::InsertEllipsis, [this] { insertEllipsis(); });
}

// Does nothing while the editor has no revision facet, leaving the check mark as it was.
void EditorCommands::syncRevisionCheck() {
    if (editor::RevisionFacet* revision = m_editor->revisionFacet())
        m_menu->action(Command::RevisionMode)->setChecked(revision->isRevisionMode());
}

void EditorCommands::insertTextFromBox() {
    InputRequest request;
    request.prompt = QStringLiteral("插入文本");
    request.title = QStringLiteral("插入文本内容：");
    request.initialText = QStringLiteral("默认文本");
    const std::optional<QString> text = m_prompter->input(request);
    // Cancel leaves the text empty, and an empty text inserts nothing.
    m_editor->insertText(2, QString(), text.value_or(QString()));
}

// Asks canGroup first; when it answers no, only the 不能组合 message appears and group is not called.
void EditorCommands::group() {
    if (m_editor->objectsFacet()->canGroup())
        m_editor->objectsFacet()->group();
    else
        m_prompter->inform(QStringLiteral("不能组合"));
}

void EditorCommands::showTruth(bool value) {
    m_prompter->inform(value ? QStringLiteral("真") : QStringLiteral("假"));
}

// Reports the result of isTable as 真 or 假 in a message, through showTruth.
void EditorCommands::showIsTable() {
    showTruth(m_editor->tableFacet()->isTable());
}
void EditorCommands::showCanMergeRows() {
    showMergeAnswer(false);
}
void EditorCommands::showCanMergeColumns() {
    showMergeAnswer(true);
}
// mergeObstacle gives an empty string when the merge is possible and otherwise the reason, which
// is shown after 假：. For example, a reason R appears as 假：R. The flag is handed to it unchanged.
void EditorCommands::showMergeAnswer(bool vertically) {
    const QString obstacle = m_editor->tableFacet()->mergeObstacle(vertically);
    m_prompter->inform(obstacle.isEmpty() ? QStringLiteral("真：选中的两个表格可以合并。")
                                          : QStringLiteral("假：") + obstacle);
}

void EditorCommands::applyRevisionCheck() {
    QAction* item = m_menu->action(Command::RevisionMode);
    // The menu has already flipped the check mark of a checkable item when it
    // was triggered; the editor follows the new state.
    m_editor->revisionFacet()->setRevisionMode(item->isChecked());
}

// Select all comes first so that copy takes the whole document; afterwards the selection still
// covers everything.
void EditorCommands::copyWholeDocument() {
    m_editor->selectAll();
    m_editor->copy();
}

void EditorCommands::insertEllipsis() {
    // Goes through the clipboard so the ellipsis arrives by the editor's own paste; whatever the
    // clipboard held before is replaced.
    QApplication::clipboard()->setText(QStringLiteral("……"));
    m_editor->paste();
}

} // namespace yz::app
