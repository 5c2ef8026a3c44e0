/*
 * Holds the editor's worksheets, each a QTextDocument made by newText, together with the page
 * settings, header, footer, floating objects and revision mode, and converts all of it to and from
 * EwdContent. Author changes pass through changed(), which sets the modified flag and emits
 * edited, except while a quietly() block runs, so layout and loading can touch the text without
 * counting as edits. Each sheet's saved form is cached in m_html and invalidated by the
 * contentsChange hook that newText installs; toContent and revisions read through that cache. The
 * EditHistory follows the current sheet and starts over on each sheet switch and load.
 */
#include "editor/editor_document.h"

#include "editor/ewd/ewd_structured_sheet.h"

#include "editor/closed_text_document.h"
#include "editor/edit_history.h"

#include "editor/page/background_picture.h"
#include "editor/page/page_geometry.h"
#include "editor/page/paged_text_layout.h"
#include "editor/plain_sheet.h"
#include "editor/revision_marks.h"
#include "editor/tables/table_cell_store.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace yz::editor {

namespace {

// The mean colour of a picture, which stands for the page it is tiled over.
QColor shadeOf(const QImage& picture) {
    // A null picture gives white, so plainTextColor then picks black text.
    if (picture.isNull())
        return QColor(Qt::white);
    // Scaling to 32 by 32 keeps the loop at 1024 pixels whatever the picture's size, and smooth
    // scaling blends neighbours so the mean reflects the whole picture; RGB32 makes pixel() return
    // plain colour channels.
    const QImage small = picture.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    qint64 red = 0, green = 0, blue = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QRgb pixel = small.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    // The scaled picture is 32 by 32, so count is 1024 and the divisions below never see zero.
    const qint64 count = qint64(small.width()) * small.height();
    return QColor(int(red / count), int(green / count), int(blue / count));
}

// Sheets are numbered from 1, so defaultSheetName(3) fills the placeholder with 3.
QString defaultSheetName(int number) {
    return QStringLiteral("工作表%1").arg(number);
}
} // namespace

// The history gets a setter that calls setObjects, so undoing and redoing object changes goes
// through the same path as the author's own edits.
EditorDocument::EditorDocument(QObject* parent)
    : QObject(parent),
      m_history(new EditHistory([this](const QList<EwdObject>& objects) { setObjects(objects); }, this)) {
    // The document starts with one sheet; load also adds one when it gets none, so current()
    // always has a sheet to return.
    m_sheets.append({defaultSheetName(1), newText()});
    m_history->follow(current());
}

EditorDocument::~EditorDocument() = default;

QFont EditorDocument::defaultFont() {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("SimSun")});
    font.setPointSizeF(12);
    return font;
}

// Page geometry and the paged layout are applied quietly, so a new sheet is not counted as an edit
// by itself; the sheet is added to m_sheets by the caller.
QTextDocument* EditorDocument::newText() {
    auto* text = new ClosedTextDocument(this);
    text->setDefaultFont(defaultFont());
    quietly([&] {
        PageGeometry(m_page).applyTo(text);
        PagedTextLayout::install(text);
    });
    // Any change invalidates the sheet's cached form, which also creates its m_html entry. A
    // report with nothing removed or added only invalidates it and is not counted as an author
    // edit.
    connect(text, &QTextDocument::contentsChange, this, [this, text](int, int removed, int added) {
        m_html[text].valid = false;
        if (removed || added)
            changed();
    });
    return text;
}

// Does nothing outside revision mode or on an empty range. The end is clamped to characterCount()
// - 1 because the final paragraph separator cannot be selected: in a document holding "abc",
// characterCount() is 4, so to = 10 becomes 3.
void EditorDocument::markInserted(QTextDocument* text, int from, int to) {
    if (!m_revisionMode || from >= to)
        return;
    quietly([&] {
        QTextCursor range(text);
        range.setPosition(from);
        range.setPosition(std::min(to, text->characterCount() - 1), QTextCursor::KeepAnchor);
        // One undo step with the typing it marks.
        QTextCursor edit(text);
        // Joining the previous edit block merges the marks into the typing's undo step, so one
        // undo removes both. The step runs quietly because the typing was already reported.
        edit.joinPreviousEditBlock();
        RevisionMarks::markInserted(range, m_author, m_now());
        edit.endEditBlock();
    });
}

// An empty selection is ignored. Outside revision mode the removal raises contentsChange, which
// calls changed(); in revision mode the marking runs quietly, so changed() is called here once
// instead.
void EditorDocument::deleteText(QTextCursor& range) {
    if (!range.hasSelection())
        return;
    if (!m_revisionMode) {
        range.removeSelectedText();
        return;
    }
    const int start = range.selectionStart();
    quietly([&] { RevisionMarks::markDeleted(range, m_author, m_now()); });
    changed();
    // The text stays in place when marked, so start is still valid, and the cursor collapses to
    // where the deletion began.
    range.setPosition(start);
}

// Without revision mode, or with nothing selected, this is a plain insert. Otherwise, selecting
// 5..9 and replacing it with "xy" marks 5..9 deleted, inserts at 9, marks 9..11 inserted, and
// leaves the cursor at 11.
void EditorDocument::replaceText(QTextCursor& selection, const QString& replacement) {
    if (!m_revisionMode || !selection.hasSelection()) {
        selection.insertText(replacement);
        return;
    }
    QTextDocument* text = selection.document();
    // The end is read before marking; since marking keeps the struck text, the new text goes right
    // after it.
    const int end = selection.selectionEnd();
    QTextCursor struck = selection;
    deleteText(struck);
    QTextCursor insert(text);
    insert.setPosition(end);
    insert.insertText(replacement);
    markInserted(text, end, end + int(replacement.size()));
    selection = insert;
}

// The cache collects each sheet's revisions with sheet 0, so each one is given its sheet index
// here.
QList<EwdRevision> EditorDocument::revisions() const {
    QList<EwdRevision> all;
    for (int i = 0; i < m_sheets.size(); ++i) {
        for (EwdRevision revision : cached(m_sheets.at(i)).revisions) {
            revision.sheet = i;
            all.append(revision);
        }
    }
    return all;
}

// Inside quietly() this is a no-op, so neither the modified flag nor edited changes.
void EditorDocument::changed() {
    if (m_quiet != 0)
        return;
    setModified(true);
    Q_EMIT edited();
}

QString EditorDocument::sheetName(int index) const {
    return index >= 0 && index < m_sheets.size() ? m_sheets.at(index).name : QString();
}

QStringList EditorDocument::sheetNames() const {
    QStringList names;
    for (const Sheet& sheet : m_sheets)
        names << sheet.name;
    return names;
}

QTextDocument* EditorDocument::sheet(int index) const {
    return index >= 0 && index < m_sheets.size() ? m_sheets.at(index).text : nullptr;
}

// Invalid or unchanged indexes are ignored. The history starts over, so undo only reaches the
// edits of the sheet now shown.
void EditorDocument::setCurrentIndex(int index) {
    if (index < 0 || index >= m_sheets.size() || index == m_current)
        return;
    m_current = index;
    m_history->follow(current());
    Q_EMIT currentSheetChanged(index);
}

// An empty name gets the next default number, e.g. a third sheet is given number 3. The new sheet
// is not made current; its index is returned.
int EditorDocument::addSheet(const QString& name) {
    const QString sheetName = name.isEmpty() ? defaultSheetName(int(m_sheets.size()) + 1) : name;
    m_sheets.append({sheetName, newText()});
    changed();
    Q_EMIT sheetsChanged();
    return int(m_sheets.size()) - 1;
}

int EditorDocument::indexOfSheet(const QString& name) const {
    for (int i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets.at(i).name == name)
            return i;
    }
    return -1;
}

// Renaming to the same name changes nothing and emits nothing.
void EditorDocument::renameSheet(int index, const QString& name) {
    if (index < 0 || index >= m_sheets.size() || m_sheets.at(index).name == name)
        return;
    m_sheets[index].name = name;
    changed();
    Q_EMIT sheetsChanged();
}

// The pixmap is converted on first use after setPage or load resets it to null.
const QPixmap& EditorDocument::backgroundPixmap() const {
    if (m_backgroundPixmap.isNull() && !m_backgroundImage.isNull())
        m_backgroundPixmap = QPixmap::fromImage(m_backgroundImage);
    return m_backgroundPixmap;
}

// A background picture wins over the background colour. The colour ref holds red in the lowest
// byte, then green, then blue: 0x336699 gives red 0x99, green 0x66, blue 0x33.
QColor EditorDocument::plainTextColor() const {
    QColor page = Qt::white;
    if (!m_backgroundImage.isNull())
        page = m_pictureShade;
    else if (m_page.hasBackgroundColor)
        page = QColor(int(m_page.backgroundColorRef & 0xFF), int((m_page.backgroundColorRef >> 8) & 0xFF),
                      int((m_page.backgroundColorRef >> 16) & 0xFF));
    // Black or white, whichever stands out more against the page (relative
    // luminance as in WCAG: the two contrasts are equal at about 0.18).
    const auto linear = [](qreal c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // Mid grey 128 gives 0.502, linearised to about 0.216, so the text is black; grey 100 gives
    // 0.392, linearised to about 0.127, so the text is white.
    const qreal luminance =
        0.2126 * linear(page.redF()) + 0.7152 * linear(page.greenF()) + 0.0722 * linear(page.blueF());
    return luminance < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
}

// An equal page is ignored. The picture is decoded and shaded only when its data changed; the
// pixmap is reset so the next call converts again. Geometry goes to every sheet quietly, then one
// changed() covers the whole change.
void EditorDocument::setPage(const EwdPage& page) {
    if (page == m_page)
        return;
    const bool pictureChanged = page.backgroundPicture != m_page.backgroundPicture;
    m_page = page;
    if (pictureChanged) {
        m_backgroundImage = BackgroundPicture::decode(m_page.backgroundPicture);
        m_pictureShade = shadeOf(m_backgroundImage);
    }
    m_backgroundPixmap = QPixmap();
    applyPage();
    changed();
    Q_EMIT pageChanged();
}

void EditorDocument::applyPage() {
    const PageGeometry geometry(m_page);
    quietly([&] {
        for (const Sheet& sheet : m_sheets)
            geometry.applyTo(sheet.text);
    });
}

void EditorDocument::setHeader(const EwdHeaderFooter& header) {
    if (header == m_header)
        return;
    m_header = header;
    changed();
    Q_EMIT pageChanged();
}

void EditorDocument::setFooter(const EwdHeaderFooter& footer) {
    if (footer == m_footer)
        return;
    m_footer = footer;
    changed();
    Q_EMIT pageChanged();
}

// An equal list is ignored, so no empty step reaches the history; otherwise the list before and
// after is recorded before the signals go out.
void EditorDocument::setObjects(const QList<EwdObject>& objects) {
    if (objects == m_objects)
        return;
    const QList<EwdObject> before = m_objects;
    m_objects = objects;
    m_history->recordObjects(before, m_objects);
    changed();
    Q_EMIT objectsChanged();
}

void EditorDocument::setRevisionMode(bool on) {
    if (on == m_revisionMode)
        return;
    m_revisionMode = on;
    changed();
    Q_EMIT revisionModeChanged(on);
}

// The password neither marks the document modified nor emits a signal.
void EditorDocument::setPassword(const QString& password) {
    m_password = password;
}

void EditorDocument::setModified(bool modified) {
    if (modified == m_modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

void EditorDocument::setPath(const QString& path) {
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged(path);
}

// Rebuilt only after contentsChange has invalidated it. A plain sheet is kept as plain text with
// no cells or revisions. Other sheets try the structured form first and fall back to full HTML
// when write gives no value.
const EditorDocument::HtmlCache& EditorDocument::cached(const Sheet& sheet) const {
    HtmlCache& cache = m_html[sheet.text];
    if (!cache.valid) {
        cache.plain = PlainSheet::isPlain(sheet.text);
        std::optional<QString> structure;
        if (!cache.plain)
            structure = EwdStructuredSheet::write(sheet.text);
        cache.structured = structure.has_value();
        cache.html = cache.plain ? PlainSheet::text(sheet.text)
                     : structure ? *structure
                                 : sheet.text->toHtml();
        cache.cells = cache.plain ? QList<EwdTableCell>() : TableCellStore::collect(sheet.text);
        cache.revisions = cache.plain ? QList<EwdRevision>() : RevisionMarks::collect(sheet.text, 0);
        cache.valid = true;
    }
    return cache;
}

// Table cells are tagged with the index of the sheet they were just appended as, so load can hand
// them back to the same sheet.
EwdContent EditorDocument::toContent() const {
    EwdContent content;
    for (const Sheet& sheet : m_sheets) {
        const HtmlCache& cache = cached(sheet);
        content.sheets.append({sheet.name, cache.html, cache.plain, cache.structured});
        for (EwdTableCell cell : std::as_const(cache.cells)) {
            cell.sheet = int(content.sheets.size()) - 1;
            content.tableCells.append(cell);
        }
    }
    content.currentSheet = m_current;
    content.page = m_page;
    content.header = m_header;
    content.footer = m_footer;
    content.objects = m_objects;
    content.revisions = revisions();
    content.revisionMode = m_revisionMode;
    return content;
}

// The history stops following first, so rebuilding the sheets feeds it nothing. The old sheets
// stay alive until the end because the view may still hold them while reloaded is handled.
void EditorDocument::load(const EwdContent& content) {
    QList<Sheet> old = m_sheets;
    m_history->follow(nullptr);
    quietly([&] {
        m_sheets.clear();
        m_page = content.page;
        m_backgroundImage = BackgroundPicture::decode(m_page.backgroundPicture);
        m_pictureShade = shadeOf(m_backgroundImage);
        m_backgroundPixmap = QPixmap();
        for (int i = 0; i < content.sheets.size(); ++i) {
            const QString& name = content.sheets.at(i).name;
            m_sheets.append({name.isEmpty() ? defaultSheetName(i + 1) : name, newText()});
        }
        if (m_sheets.isEmpty())
            m_sheets.append({defaultSheetName(1), newText()});
        // An out-of-range current sheet is clamped: 5 with three sheets becomes 2, and -1 becomes
        // 0.
        m_current = std::clamp(content.currentSheet, 0, int(m_sheets.size()) - 1);
        m_header = content.header;
        m_footer = content.footer;
        m_objects = content.objects;
        m_revisionMode = content.revisionMode;
    });
    // The view takes the new sheets while they are still empty, so filling
    // them below lays them out in steps instead of all at once.
    Q_EMIT reloaded();
    quietly([&] {
        // This loop only covers stored sheets, so the default sheet added for empty content stays
        // empty.
        for (int i = 0; i < content.sheets.size(); ++i) {
            QTextDocument* text = m_sheets.at(i).text;
            const EwdSheet& stored = content.sheets.at(i);
            if (stored.plain)
                PlainSheet::load(text, stored.html);
            else if (stored.structured)
                static_cast<ClosedTextDocument*>(text)->setClosedStructure(stored.html);
            else if (!stored.html.isEmpty())
                static_cast<ClosedTextDocument*>(text)->setClosedHtml(stored.html);
            // setHtml brings its own root frame format; paginate again.
            PageGeometry(m_page).applyTo(text);
        }
        for (int i = 0; i < m_sheets.size(); ++i) {
            QList<EwdTableCell> cells;
            for (const EwdTableCell& cell : content.tableCells) {
                if (cell.sheet == i)
                    cells.append(cell);
            }
            TableCellStore::apply(m_sheets.at(i).text, cells);
        }
        for (const EwdRevision& revision : content.revisions) {
            // Revisions naming a sheet that does not exist are skipped, because sheet() returns
            // null for them.
            if (QTextDocument* text = sheet(revision.sheet))
                RevisionMarks::apply(text, revision);
        }
        for (const Sheet& sheet : std::as_const(m_sheets)) {
            // The loaded text starts unmodified and cannot be undone back to the empty sheet.
            sheet.text->setModified(false);
            sheet.text->clearUndoRedoStacks();
        }
    });
    // Old documents leave the cache so it keeps no stale pointers, and are freed only once control
    // returns to the event loop.
    for (const Sheet& sheet : old) {
        m_html.remove(sheet.text);
        sheet.text->deleteLater();
    }
    m_history->follow(current());
    Q_EMIT revisionModeChanged(m_revisionMode);
}

} // namespace yz::editor
