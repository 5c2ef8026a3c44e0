/*
 * Turns a QTextDocument into tab-separated lines and back. Writer walks the root frame once,
 * numbering each distinct format and list as it meets them, and puts the format and list lines
 * ahead of the paragraph and table lines that use them. parse() checks each line against a state
 * machine and the formats, lists and table size read so far, and hands each sound line to a Sink.
 * The base Sink only collects formats and lists, which lets isValid() check without building,
 * while Builder overrides the callbacks to rebuild the document with a cursor. read() runs parse()
 * with a Builder inside one edit block with undo off.
 */
#include "editor/ewd/ewd_structured_sheet.h"

#include <QDataStream>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <vector>

namespace yz::editor {

namespace {

// The first line of every structure; parse() refuses anything whose first line differs.
constexpr QLatin1StringView kHeader{"YZR\t1"};
// Far beyond any table an author makes; a file claiming more is refused
// before anything is built.
constexpr int kMostRowsOrColumns = 5000;
// 5000 rows by 5000 columns would be 25 million cells, so the product is bounded on its own: a
// 1000 by 1000 table is refused.
constexpr qint64 kMostCells = 250000;

// A tab inside text becomes a backslash and a t, so it cannot end the field early. A real
// backslash is doubled, so it cannot be mistaken for an escape.
QString escaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses escaped(). A backslash at the very end, or one before anything other than a backslash,
// t, n or r, makes the field unsound. Text with no backslash is copied as is.
bool unescaped(QStringView field, QString* out) {
    out->clear();
    if (!field.contains(u'\\')) {
        *out = field.toString();
        return true;
    }
    out->reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != u'\\') {
            *out += c;
            continue;
        }
        if (++i == field.size())
            return false;
        switch (field.at(i).unicode()) {
        case '\\':
            *out += u'\\';
            break;
        case 't':
            *out += u'\t';
            break;
        case 'n':
            *out += u'\n';
            break;
        case 'r':
            *out += u'\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

// A document's own object numbers mean nothing in another document: lists,
// tables and cells get theirs as they are built again.
QTextFormat withoutObject(QTextFormat format) {
    // Without this, two tables that look the same but carry different object numbers would give
    // two F lines.
    format.clearProperty(QTextFormat::ObjectIndex);
    return format;
}

// The fixed stream version keeps the bytes, and so the matching by text, from depending on the Qt
// version running. Base64 keeps tabs and line feeds out of the field.
QString formatText(const QTextFormat& format) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << format;
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QTextFormat> formatFrom(QStringView text) {
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QDataStream in(*decoded);
    in.setVersion(QDataStream::Qt_6_0);
    QTextFormat format;
    in >> format;
    // The bytes must hold exactly one valid format, with no read error and nothing left over.
    if (in.status() != QDataStream::Ok || !in.atEnd() || !format.isValid())
        return std::nullopt;
    return format;
}

// Rejects text that is not a whole decimal integer or lies outside [lowest, highest]. *value is
// left untouched on failure.
bool number(QStringView field, int lowest, int highest, int* value) {
    bool ok = false;
    const int v = field.toInt(&ok);
    if (!ok || v < lowest || v > highest)
        return false;
    *value = v;
    return true;
}

class Writer {
public:
    // Formats and lists are numbered while the body is built. Their lines are gathered apart and
    // put ahead of the body, where parse() requires them.
    std::optional<QString> write(const QTextDocument* sheet) {
        if (!frame(sheet->rootFrame(), false))
            return std::nullopt;
        QString out = kHeader + QLatin1Char('\n');
        out.reserve(m_formatsText.size() + m_body.size() + 64);
        out += m_formatsText;
        for (const int list : m_listFormats)
            out += QLatin1String("L\t") + QString::number(list) + QLatin1Char('\n');
        out += m_body;
        return out;
    }

private:
    // Block and character formats carry an index into the document's format table, so a repeat is
    // found without serialising. Lists, tables and cells pass -1 and are always matched by their
    // serialised text.
    int formatId(const QTextFormat& format, int documentIndex) {
        const auto known = m_byDocumentIndex.constFind(documentIndex);
        if (documentIndex >= 0 && known != m_byDocumentIndex.cend())
            return *known;
        const QString text = formatText(withoutObject(format));
        int id = m_byText.value(text, -1);
        if (id < 0) {
            // Ids follow the order of first use, the same order as the F lines, so the nth F line
            // is format n.
            id = int(m_byText.size());
            m_byText.insert(text, id);
            m_formatsText += QLatin1String("F\t") + text + QLatin1Char('\n');
        }
        if (documentIndex >= 0)
            m_byDocumentIndex.insert(documentIndex, id);
        return id;
    }

    int listId(QTextList* list) {
        if (!list)
            return -1;
        const auto known = m_lists.constFind(list);
        if (known != m_lists.cend())
            return *known;
        // Each distinct QTextList is numbered once, in order of first use. Its L line names the
        // format id of its list format.
        const int id = int(m_listFormats.size());
        m_listFormats.push_back(formatId(list->format(), -1));
        m_lists.insert(list, id);
        return id;
    }

    void block(const QTextBlock& block) {
        // One B line per paragraph: its block format, its block character format and its list, or
        // -1 when it is in none. Then comes a format and escaped text for each fragment.
        QString line =
            QLatin1String("B\t") + QString::number(formatId(block.blockFormat(), block.blockFormatIndex())) +
            QLatin1Char('\t') + QString::number(formatId(block.charFormat(), block.charFormatIndex())) +
            QLatin1Char('\t') + QString::number(listId(block.textList()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            line += QLatin1Char('\t') +
                    QString::number(formatId(fragment.charFormat(), fragment.charFormatIndex())) +
                    QLatin1Char('\t') + escaped(fragment.text());
        }
        m_body += line + QLatin1Char('\n');
    }

    bool table(QTextTable* table) {
        // Only tables in the text flow are written; a floating table keeps the sheet as HTML.
        if (table->format().position() != QTextFrameFormat::InFlow)
            return false;
        m_body += QLatin1String("T\t") + QString::number(formatId(table->format(), -1)) + QLatin1Char('\t') +
                  QString::number(table->rows()) + QLatin1Char('\t') + QString::number(table->columns()) +
                  QLatin1Char('\n');
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                // Inside a merged area, cellAt() returns the spanning cell, whose row and column
                // are its top-left corner. Only that first position writes a C line.
                if (cell.row() != row || cell.column() != column)
                    continue; // covered by a merged cell
                m_body += QLatin1String("C\t") + QString::number(row) + QLatin1Char('\t') +
                          QString::number(column) + QLatin1Char('\t') + QString::number(cell.rowSpan()) +
                          QLatin1Char('\t') + QString::number(cell.columnSpan()) + QLatin1Char('\t') +
                          QString::number(formatId(cell.format(), -1)) + QLatin1Char('\n');
                bool any = false;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (it.currentFrame())
                        return false; // a table in a cell stays HTML
                    block(it.currentBlock());
                    any = true;
                }
                // parse() requires every C line to be followed by at least one B line, so a cell
                // without a block cannot be written.
                if (!any)
                    return false;
            }
        }
        m_body += QLatin1String("E\n");
        return true;
    }

    bool frame(QTextFrame* frame, bool) {
        // afterBlock keeps the rule parse() checks: a table must come right after a paragraph, and
        // the frame must end on one.
        bool afterBlock = false;
        bool any = false;
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                auto* t = qobject_cast<QTextTable*>(child);
                if (!t || !afterBlock || !table(t))
                    return false;
                afterBlock = false;
            } else {
                block(it.currentBlock());
                afterBlock = true;
                any = true;
            }
        }
        // An empty frame, or one ending with a table, returns false, so the sheet stays HTML.
        return any && afterBlock;
    }

    QString m_formatsText;
    QString m_body;
    QHash<QString, int> m_byText;
    QHash<int, int> m_byDocumentIndex;
    QHash<QTextList*, int> m_lists;
    std::vector<int> m_listFormats;
};

// What a line says, handed to a sink once it is known to be sound.
struct Fragment {
    int format;
    QString text;
};

class Sink {
public:
    virtual ~Sink() = default;
    // The base versions do nothing, so a plain Sink keeps only the formats and list formats that
    // parse() fills while it checks.
    virtual void block(const QTextFormat&, const QTextFormat&, int, const std::vector<Fragment>&) {}
    virtual void table(const QTextFormat&, int, int) {}
    virtual void cell(int, int, int, int, const QTextFormat&) {}
    virtual void end() {}
    std::vector<QTextFormat> formats;
    std::vector<int> lists; // their formats
};

bool parse(const QString& structure, Sink& sink) {
    const QList<QStringView> lines = QStringView(structure).split(u'\n');
    // The text must start with the header and end with a line feed. That leaves an empty last
    // piece after the split, and the loop skips both the header and that piece.
    if (lines.size() < 2 || lines.first() != kHeader || !lines.last().isEmpty())
        return false;
    // Formats lasts until the first B. Body is between paragraphs, TableStart comes right after T
    // and CellStart right after C. InCell holds once a cell has a paragraph, and AfterTable runs
    // from E until the next B.
    enum class State { Formats, Body, TableStart, CellStart, InCell, AfterTable };
    State state = State::Formats;
    bool lastWasBlock = false;
    int rows = 0, columns = 0;
    QSet<qint64> cells;
    std::vector<Fragment> fragments;
    QString text;
    // Checks a format id against the formats read so far and checks its kind. With no F lines the
    // range [0, -1] is empty, so every lookup fails.
    auto formatOf = [&](QStringView field, auto kind, QTextFormat* out) {
        int id = 0;
        if (!number(field, 0, int(sink.formats.size()) - 1, &id) || !kind(sink.formats[size_t(id)]))
            return false;
        *out = sink.formats[size_t(id)];
        return true;
    };
    for (qsizetype n = 1; n + 1 < lines.size(); ++n) {
        const QList<QStringView> f = lines.at(n).split(u'\t');
        const QStringView tag = f.first();
        if (tag == u"F" || tag == u"L") {
            // F and L lines are allowed only before the first body line, so every id a body line
            // uses already exists.
            if (state != State::Formats || f.size() != 2)
                return false;
            if (tag == u"F") {
                const std::optional<QTextFormat> format = formatFrom(f.at(1));
                if (!format)
                    return false;
                sink.formats.push_back(*format);
            } else {
                QTextFormat list;
                if (!formatOf(
                        f.at(1), [](const QTextFormat& x) { return x.isListFormat(); }, &list))
                    return false;
                // Stores the format id, which formatOf has just shown to be a list format in
                // range.
                sink.lists.push_back(f.at(1).toInt());
            }
            continue;
        }
        if (tag == u"B") {
            // A B line has four fields plus a pair for each fragment. "B, 0, 1, -1, 1, Hello" has
            // six fields, so an odd count means a text without its format.
            if (state == State::TableStart || f.size() < 4 || f.size() % 2 != 0)
                return false;
            QTextFormat blockFormat, charFormat;
            int list = -1;
            if (!formatOf(
                    f.at(1), [](const QTextFormat& x) { return x.isBlockFormat(); }, &blockFormat) ||
                !formatOf(
                    f.at(2), [](const QTextFormat& x) { return x.isCharFormat(); }, &charFormat) ||
                !number(f.at(3), -1, int(sink.lists.size()) - 1, &list))
                return false;
            fragments.clear();
            for (qsizetype i = 4; i < f.size(); i += 2) {
                QTextFormat format;
                if (!formatOf(
                        f.at(i), [](const QTextFormat& x) { return x.isCharFormat(); }, &format) ||
                    !unescaped(f.at(i + 1), &text) || text.contains(u'\n') ||
                    text.contains(QChar::ParagraphSeparator) || text.contains(QChar(0xFDD0)) ||
                    text.contains(QChar(0xFDD1)))
                    return false;
                fragments.push_back({f.at(i).toInt(), text});
            }
            sink.block(blockFormat, charFormat, list, fragments);
            // The first paragraph in a cell moves to InCell. From Formats or AfterTable, a
            // paragraph starts or resumes Body, and inside a cell or Body the state stays as it
            // is.
            if (state == State::CellStart)
                state = State::InCell;
            else if (state != State::InCell)
                state = State::Body;
            lastWasBlock = true;
            continue;
        }
        if (tag == u"T") {
            QTextFormat format;
            // A table must come right after a paragraph in the body, never right after another
            // table or inside a cell.
            if ((state != State::Body) || !lastWasBlock || f.size() != 4 ||
                !formatOf(
                    f.at(1), [](const QTextFormat& x) { return x.isTableFormat(); }, &format) ||
                !number(f.at(2), 1, kMostRowsOrColumns, &rows) ||
                !number(f.at(3), 1, kMostRowsOrColumns, &columns) || qint64(rows) * columns > kMostCells)
                return false;
            // Cell positions are tracked per table, so each table starts with none.
            cells.clear();
            sink.table(format, rows, columns);
            state = State::TableStart;
            lastWasBlock = false;
            continue;
        }
        if (tag == u"C") {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            QTextFormat format;
            // Spans must stay inside the table: in a 3-row table, a cell at row 2 can span only 1
            // row. Cells are keyed as row × columns + column, so with 4 columns the cell (2, 1) is
            // 9, and a second C line for it is refused.
            if ((state != State::TableStart && state != State::InCell) || f.size() != 6 ||
                !number(f.at(1), 0, rows - 1, &row) || !number(f.at(2), 0, columns - 1, &column) ||
                !number(f.at(3), 1, rows - row, &rowSpan) ||
                !number(f.at(4), 1, columns - column, &columnSpan) ||
                !formatOf(
                    f.at(5), [](const QTextFormat& x) { return x.isCharFormat(); }, &format) ||
                cells.contains(qint64(row) * columns + column))
                return false;
            cells.insert(qint64(row) * columns + column);
            sink.cell(row, column, rowSpan, columnSpan, format);
            state = State::CellStart;
            lastWasBlock = false;
            continue;
        }
        if (tag == u"E") {
            // E may only follow a cell that already holds at least one paragraph.
            if (state != State::InCell || f.size() != 1)
                return false;
            sink.end();
            state = State::AfterTable;
            lastWasBlock = false;
            continue;
        }
        return false;
    }
    // The structure must end in the body on a paragraph. So a table that never reaches E, or a
    // text with no paragraph at all, is refused.
    return (state == State::Body) && lastWasBlock;
}

class Builder : public Sink {
public:
    explicit Builder(QTextDocument* sheet) : m_cursor(sheet) {}

    void block(const QTextFormat& blockFormat, const QTextFormat& charFormat, int list,
               const std::vector<Fragment>& fragments) override {
        // A cleared document, a new cell and the spot after a table each already hold one empty
        // block. The first paragraph there takes that block over instead of inserting another.
        if (m_fresh) {
            m_cursor.setBlockFormat(blockFormat.toBlockFormat());
            m_cursor.setBlockCharFormat(charFormat.toCharFormat());
            m_fresh = false;
        } else {
            m_cursor.insertBlock(blockFormat.toBlockFormat(), charFormat.toCharFormat());
        }
        if (list >= 0) {
            // m_lists grows to one slot per L line, and a slot is filled when that list's first
            // paragraph arrives.
            if (m_lists.size() < lists.size())
                m_lists.resize(lists.size(), nullptr);
            QTextList*& made = m_lists[size_t(list)];
            if (made)
                made->add(m_cursor.block());
            else
                made = m_cursor.createList(formats[size_t(lists[size_t(list)])].toListFormat());
        }
        for (const Fragment& fragment : fragments)
            m_cursor.insertText(fragment.text, formats[size_t(fragment.format)].toCharFormat());
    }
    void table(const QTextFormat& format, int rows, int columns) override {
        // cell() then moves the cursor to wherever each C line points.
        m_table = m_cursor.insertTable(rows, columns, format.toTableFormat());
    }
    void cell(int row, int column, int rowSpan, int columnSpan, const QTextFormat& format) override {
        if (!m_table)
            return;
        // Merging before the cell is fetched makes cellAt() return the merged cell, so the format
        // covers the whole span.
        if (rowSpan > 1 || columnSpan > 1)
            m_table->mergeCells(row, column, rowSpan, columnSpan);
        QTextTableCell cell = m_table->cellAt(row, column);
        cell.setFormat(format.toCharFormat());
        m_cursor = cell.firstCursorPosition();
        m_fresh = true;
    }
    void end() override {
        if (!m_table)
            return;
        // NextBlock moves from the table's end to the block after it. end() marks that block fresh
        // so the paragraph parse() requires next fills it.
        m_cursor = m_table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_fresh = true;
        m_table = nullptr;
    }

    QTextCursor m_cursor;

private:
    bool m_fresh = true; // the cursor's block has had no line yet
    QTextTable* m_table = nullptr;
    std::vector<QTextList*> m_lists;
};

} // namespace

std::optional<QString> EwdStructuredSheet::write(const QTextDocument* sheet) {
    // A fresh Writer each call, since its id tables hold pointers and indices into this one sheet.
    return Writer().write(sheet);
}

bool EwdStructuredSheet::isValid(const QString& structure) {
    // parse() still fills formats and lists; everything else is discarded.
    Sink nothing;
    return parse(structure, nothing);
}

bool EwdStructuredSheet::read(QTextDocument* sheet, const QString& structure) {
    // Checked line by line as it is built; the reader of the file checked
    // it whole before.
    // As setHtml does: the whole sheet is emptied and filled in one edit,
    // which its layout takes as a new document and lays out in steps later
    // rather than at once.
    const bool undo = sheet->isUndoRedoEnabled();
    // With undo off, the build leaves no undo history; the earlier setting is put back afterwards.
    sheet->setUndoRedoEnabled(false);
    QTextCursor edit(sheet);
    edit.beginEditBlock();
    sheet->clear();
    Builder builder(sheet);
    // A structure that fails partway leaves the sheet holding what was built up to that line, and
    // the result tells the caller.
    const bool built = parse(structure, builder);
    edit.endEditBlock();
    sheet->setUndoRedoEnabled(undo);
    return built;
}

} // namespace yz::editor
