/*
 * Tests the store that keeps a book's setting cards, one JSON file per card named by a stable id,
 * inside a folder within the book. It covers creating, renaming and reloading cards, copying a
 * picture next to its card, damaged card files, deleting to the trash and restoring, and how the
 * catalog's rename and move, the books archive and plain-text export treat the cards. Each test
 * builds its own BookFixture and opens a CardStore on a book folder and the fixture's recycle bin.
 * A new CardStore on the same folder followed by load() shows what actually reached the disk.
 */
#include "catalog/books_folder.h"
#include "catalog/catalog_commands.h"
#include "catalog/catalog_counters.h"
#include "catalog/catalog_model.h"
#include "catalog/trash_machine.h"
#include "notes/cards/card_store.h"
#include "platform/scripted_prompter.h"
#include "publish/book_export.h"
#include "publish/book_fixture.h"
#include "transfer/books_archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

using namespace yz::notes;

namespace {

// With no aliases given, a card has only its name; the short line is built from the name, and the
// text runs over two lines.
Card person(const QString& name, const QStringList& aliases = {}) {
    Card card;
    card.name = name;
    card.aliases = aliases;
    card.shortLine = name + QStringLiteral("，主角之一");
    card.text = QStringLiteral("生于江南。\n第二行");
    return card;
}

QString bookFolder(const BookFixture& f, const QString& book) {
    return f.dir.books() + QLatin1Char('/') + book;
}

// Unpacks every entry of an archive under `target`, as an archiver would.
bool unpack(const QString& archive, const QString& target) {
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return false;
    bool ok = true;
    for (zip_int64_t k = 0; k < zip_get_num_entries(zip, 0) && ok; ++k) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(k), 0, &stat);
        const QString name = QString::fromUtf8(stat.name);
        const QString path = target + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1Char('/'))) {
            ok = QDir().mkpath(path);
            continue;
        }
        // Each entry is read whole into a buffer of its stated size, and a short read counts as
        // failure.
        QByteArray bytes(qsizetype(stat.size), 0);
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(k), 0);
        ok = file && zip_fread(file, bytes.data(), stat.size) == zip_int64_t(stat.size);
        if (file)
            zip_fclose(file);
        // The parent folder is made first, so a file is written even when no folder entry came
        // before it.
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ok = ok && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }
    zip_close(zip);
    return ok;
}

} // namespace

class TestCardStore : public QObject {
    Q_OBJECT
    std::unique_ptr<TrashMachine> m_machine;

private Q_SLOTS:
    // Made once before any test and kept until the whole run ends.
    void initTestCase() { m_machine = std::make_unique<TrashMachine>(); }

    void cardsRoundTripUnderStableIds() {
        BookFixture f;
        CardStore store(bookFolder(f, "书"), f.dir.recycleBin());
        // The aliases include a blank one and a duplicate; `names()` ends up as the name plus a
        // single "三哥", as the check below shows.
        const std::optional<Card> made = store.create(person("张三", {"三哥", " ", "三哥"}));
        QVERIFY(made);
        QCOMPARE(made->id.size(), 16);
        QVERIFY(QFile::exists(store.folder() + "/" + made->id + ".json"));
        QCOMPARE(made->names(), QStringList({"张三", "三哥"}));

        // Renaming the card renames no file.
        Card renamed = *made;
        // The name and the kind change but the id does not, so the card is saved to the same
        // `<id>.json`.
        renamed.name = "张三丰";
        renamed.kind = Card::Kind::Faction;
        QVERIFY(store.save(renamed));
        CardStore again(bookFolder(f, "书"), f.dir.recycleBin());
        QVERIFY(again.load());
        QCOMPARE(again.cards().size(), 1);
        QCOMPARE(again.cards().first(), renamed);

        // An empty name is no card.
        QString error;
        // A default Card has an empty name, so create refuses it and fills the error text.
        QVERIFY(!again.create(Card{}, &error));
        QVERIFY(!error.isEmpty());
    }

    void pictureIsCopiedAndOnlyItsOwnFileCounts() {
        BookFixture f;
        CardStore store(bookFolder(f, "书"), f.dir.recycleBin());
        const Card card = *store.create(person("李四"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString source = f.tmp.filePath("头像.bmp");
        QVERIFY(image.save(source));
        // The picture is copied next to the card as `<id>.png`, even though the source here is a
        // BMP.
        QVERIFY(store.setPicture(card.id, source));
        const QString kept = store.picturePath(*store.find(card.id));
        QCOMPARE(kept, store.folder() + "/" + card.id + ".png");
        QVERIFY(!QImage(kept).isNull());

        // A card file that names any other file gets no picture.
        Card sneaky = *store.find(card.id);
        // The card file is rewritten by hand so that `picture` points outside the card folder;
        // after load the field is empty, no path is given for that card value, and setting a
        // picture from a missing file fails.
        sneaky.picture = "../../../../etc/passwd";
        QFile file(store.folder() + "/" + card.id + ".json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sneaky.toJson());
        file.close();
        QVERIFY(store.load());
        QVERIFY(store.find(card.id)->picture.isEmpty());
        QVERIFY(store.picturePath(sneaky).isEmpty());
        QVERIFY(!store.setPicture(card.id, f.tmp.filePath("无此图.png")));
    }

    void unreadableCardFileIsLeftAlone() {
        BookFixture f;
        CardStore store(bookFolder(f, "书"), f.dir.recycleBin());
        const Card good = *store.create(person("王五"));
        const Card other = *store.create(person("赵六"));
        const QString path = store.folder() + "/" + other.id + ".json";
        // A truncated JSON object. Load reports failure but keeps the readable card and lists the
        // damaged file as a problem with its path.
        const QByteArray damaged = "{\"名称\": \"赵六\", \"正文\": \"写了一半";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();

        QVERIFY(!store.load());
        QCOMPARE(store.cards().size(), 1);
        QCOMPARE(store.cards().first().id, good.id);
        QCOMPARE(store.problems().size(), 1);
        QCOMPARE(store.problems().first().path, path);

        QString error;
        // Saving over the unreadable file is refused, and its bytes stay exactly as they were.
        QVERIFY(!store.save(other, &error));
        QVERIFY(error.contains("读不出"));
        QCOMPARE(BookFixture::bytesOf(path), damaged);
    }

    void deletedCardGoesToTheTrashAndComesBack() {
        BookFixture f;
        CardStore store(bookFolder(f, "书"), f.dir.recycleBin());
        const Card card = *store.create(person("钱七"));
        const QString path = store.folder() + "/" + card.id + ".json";
        const QByteArray bytes = BookFixture::bytesOf(path);
        // The card file leaves the folder, and `deleted()` lists it as one trash item; restoring
        // brings back identical bytes and empties that list.
        QVERIFY(store.remove(card.id));
        QVERIFY(!QFile::exists(path));
        QVERIFY(store.cards().isEmpty());

        const QList<yz::Trash::Item> deleted = store.deleted();
        QCOMPARE(deleted.size(), 1);
        QVERIFY(store.restore(deleted.first()));
        QCOMPARE(BookFixture::bytesOf(path), bytes);
        QCOMPARE(store.cards().size(), 1);
        QVERIFY(store.deleted().isEmpty());
    }

    // The cards live inside the book: the catalog's own rename and move
    // carry them, and never list their folder.
    void cardsFollowTheBookThroughTheCatalog() {
        // Two books, with the card in the second; none of the listed catalog items starts with
        // '.', so the card folder does not appear in the catalog.
        BookFixture f;
        f.chapter("书1", "卷", "第1章", "正文");
        f.chapter("书2", "卷", "第1章", "正文");
        CardStore store(bookFolder(f, "书2"), f.dir.recycleBin());
        const Card card = *store.create(person("孙八"));

        yz::catalog::BooksFolder folder(f.dir.books());
        yz::catalog::CatalogModel model;
        yz::ScriptedPrompter prompter;
        yz::catalog::CatalogCounters counters;
        yz::catalog::CatalogCommands commands(model, folder, prompter, counters);
        model.load(folder.list());
        for (int k = 0; k < model.itemCount(); ++k)
            QVERIFY(!model.itemText(k).startsWith('.'));
        model.setCurrentItem(model.childNamed(-1, "书2"));
        // Renamed to "新书", then `move(-1)` places it ahead of "书1", as the child list shows; no
        // prompt is shown during either step.
        QVERIFY(commands.rename("新书"));
        commands.move(-1);
        QCOMPARE(model.childTexts(-1), QStringList({"新书", "书1"}));
        QVERIFY(prompter.shown().isEmpty());

        // The card loads unchanged from the renamed folder, and the old folder no longer exists.
        CardStore moved(bookFolder(f, "新书"), f.dir.recycleBin());
        QVERIFY(moved.load());
        QCOMPARE(moved.cards(), QList<Card>{card});
        QVERIFY(!QDir(bookFolder(f, "书2")).exists());
    }

    void archiveCarriesTheCardsAndExportLeavesThemOut() {
        BookFixture f;
        f.chapter("书", "卷", "第1章", "第一章的正文");
        CardStore store(bookFolder(f, "书"), f.dir.recycleBin());
        const Card card = *store.create(person("周九"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(f.tmp.filePath("p.png")));
        QVERIFY(store.setPicture(card.id, f.tmp.filePath("p.png")));

        yz::transfer::BooksArchive archive;
        const QString zipPath = f.tmp.filePath("shuji.zip");
        QCOMPARE(archive.pack(f.dir.books(), zipPath), yz::transfer::BooksArchive::Result::Packed);
        // The archive keeps the card folder's path inside the book, so an unpacked copy is a
        // working book folder.
        QVERIFY(
            yz::transfer::BooksArchive::entryNames(zipPath).contains("书/.砚舟设定/" + card.id + ".json"));
        QTemporaryDir back;
        QVERIFY(unpack(zipPath, back.path()));
        CardStore restored(back.path() + "/书", f.dir.recycleBin());
        QVERIFY(restored.load());
        QCOMPARE(restored.cards(), store.cards());
        QCOMPARE(BookFixture::bytesOf(restored.picturePath(restored.cards().first())),
                 BookFixture::bytesOf(store.picturePath(store.cards().first())));

        // Exports the book as plain text; the chapter's body is present and the card's name is
        // absent.
        yz::publish::BookExport::Request request;
        request.booksFolder = f.dir.books();
        request.book = "书";
        request.outPath = f.tmp.filePath("书.txt");
        const yz::publish::BookExport::Result result = yz::publish::BookExport::run(request);
        QVERIFY(result.ok);
        QCOMPARE(result.chapters, 1);
        const QString exported = QString::fromUtf8(BookFixture::bytesOf(request.outPath));
        QVERIFY(exported.contains("第一章的正文"));
        QVERIFY(!exported.contains("周九"));
    }
};

QTEST_MAIN(TestCardStore)
#include "test_card_store.moc"
