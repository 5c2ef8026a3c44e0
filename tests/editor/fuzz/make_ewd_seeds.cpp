// Writes the seed corpus of the fuzz target into the folder given:
//   make_ewd_seeds tests/editor/fuzz/corpus
// The seeds are small on purpose: mutations of small inputs explore more.

#include "fuzz_ewd_reader.h"

#include "editor/ewd/ewd_cipher.h"
#include "editor/ewd/ewd_codec.h"
#include "editor/ewd/ewd_structured_sheet.h"
#include "editor/ewd/ewd_zip_writer.h"
#include "platform/atomic_file.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <cstdio>
#include <random>
#include <sodium.h>

using namespace yz::editor;

namespace {

// A two-sheet document that fills most fields of EwdContent. It has a current sheet other than the
// first, a page colour and picture, a header and footer with different alignments, one object, and
// two revisions. One revision has an offset time; the other has an empty author and a null time.
// Mutations then start from bytes that already carry each of these shapes.
EwdContent smallDocument() {
    EwdContent c;
    c.sheets = {{QStringLiteral("第一章"), QStringLiteral("<p>天地玄黄，<b>宇宙洪荒</b>。</p>")},
                {QStringLiteral("人物"), QStringLiteral("<p>林远</p>")}};
    c.currentSheet = 1;
    c.page.hasBackgroundColor = true;
    c.page.backgroundColorRef = 0xE0F0FF;
    c.page.backgroundPicture = QByteArray("\x89PNG\r\n\x1a\n-not-really", 20);
    c.header = {true, QStringLiteral("第1页"), 1};
    c.footer = {true, QStringLiteral("砚舟"), 2};
    EwdObject seal;
    seal.kind = 6;
    seal.geometry = QRectF(10.5, 20, 300, 300);
    seal.z = 2;
    seal.group = 1;
    // The properties mix double, colour, bool, 64-bit integer, bytes, a list of mixed items and a
    // UTC date-time, so each of these variant types appears encoded in the seed.
    seal.properties = {{QStringLiteral("text"), QStringLiteral("专用章")},
                       {QStringLiteral("angle"), 12.5},
                       {QStringLiteral("colour"), QColor(200, 0, 0)},
                       {QStringLiteral("bold"), true},
                       {QStringLiteral("big"), qlonglong(1) << 60},
                       {QStringLiteral("picture"), QByteArray("GIF89a", 6)},
                       {QStringLiteral("points"), QVariantList{QPointF(1, 2), 3, QStringLiteral("四")}},
                       {QStringLiteral("when"), QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC)}};
    c.objects = {seal};
    c.revisions = {{EwdRevision::Kind::Insertion, 0, 4, QStringLiteral("新"), QStringLiteral("作者"),
                    QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::OffsetFromUTC, 8 * 3600)},
                   {EwdRevision::Kind::Deletion, 1, 0, QStringLiteral("旧"), QString(), QDateTime()}};
    c.revisionMode = true;
    return c;
}

// Built directly with the zip writer, skipping EwdCodec: a container holding only a manifest whose
// version field is 3 and whose sheets list is empty.
QByteArray tooNewDocument() {
    EwdZipWriter zip;
    zip.add(QStringLiteral("manifest.json"), R"({"format":"yanzhou-ewd","version":3,"sheets":[]})");
    return zip.finish();
}

// A formatted sheet stored as its structure: formats, runs, a merged table.
QByteArray structuredDocument() {
    QTextDocument sheet;
    QTextCursor cursor(&sheet);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Bold text with a tab, a table whose top row is merged and one of whose cells holds text, and
    // a decimal list give the structured writer runs, cells and list formats to store.
    cursor.insertText(QStringLiteral("天地\t玄黄"), bold);
    QTextTable* table = cursor.insertTable(2, 2);
    // mergeCells(0, 0, 1, 2) joins the two cells of the first row into one cell that spans both
    // columns.
    table->mergeCells(0, 0, 1, 2);
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("格"));
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDecimal);
    // insertTable leaves the cursor in the table's first cell; moving to End puts the list text
    // after the table.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("一"));
    cursor.createList(list);
    EwdContent c;
    c.sheets = {
        {QStringLiteral("第一章"), EwdStructuredSheet::write(&sheet).value_or(QString()), false, true}};
    return EwdCodec::write(c);
}

// The fixed generator seed makes random.bin the same on every run, so regenerating the corpus does
// not change it.
QByteArray randomBytes(int size) {
    std::mt19937 rng(7);
    QByteArray b(size, '\0');
    for (char& c : b)
        c = char(rng() & 0xFF);
    return b;
}

} // namespace

// Exits with 2 on a wrong argument count, 1 on the first failed write, and 0 when all seven seeds
// are written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ewd_seeds FOLDER\n");
        return 2;
    }
    // Set before the application is built, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // formats and fonts of the structured sheet
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // small is encoded once and used by three seeds: as it is, encrypted, and cut to its first
    // three fifths. For example, 1000 bytes are cut to 600.
    const QByteArray small = EwdCodec::write(smallDocument());
    // The cheapest Argon2 cost keeps the many decrypt attempts of a fuzz run fast.
    const EwdKey::Cost cheap{crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
    const QList<QPair<QString, QByteArray>> seeds = {
        {QStringLiteral("empty.ewd"), QByteArray()},
        {QStringLiteral("small.ewd"), small},
        {QStringLiteral("protected.ewd"),
         EwdCipher::encrypt(small, QString::fromUtf8(yz::editor::fuzz::seedPassword), cheap)},
        {QStringLiteral("truncated.ewd"), small.left(small.size() * 3 / 5)},
        {QStringLiteral("too_new.ewd"), tooNewDocument()},
        {QStringLiteral("structured.ewd"), structuredDocument()},
        {QStringLiteral("random.bin"), randomBytes(512)},
    };
    for (const auto& [name, bytes] : seeds) {
        QString error;
        // Stops at the first file that fails and reports AtomicFile's error; seeds written before
        // it stay on disk.
        if (!yz::AtomicFile::write(dir.filePath(name), bytes, &error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
            return 1;
        }
    }
    return 0;
}
