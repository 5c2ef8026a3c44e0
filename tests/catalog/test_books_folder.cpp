/*
 * Tests how BooksFolder lists the books folder as books, volumes and chapters, how FolderOrder
 * sorts names by value or by a kept order file, which names EntryName accepts, and how creating,
 * renaming and removing entries succeed or fail. init() gives each test a fresh temporary folder
 * holding an empty 书籍 folder. Tests lay out files there with makeTree and compare the listing as
 * indented lines through outline(). Removals go to a trash set up once in initTestCase or, without
 * one, to a 回收站 folder beside the books folder.
 */
#include "catalog/books_folder.h"
#include "catalog/entry_name.h"
#include "catalog/folder_order.h"
#include "catalog_outline.h"
#include "fixture_tree.h"
#include "platform/system_error_text.h"
#include "trash_machine.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <unistd.h>

using namespace yz::catalog;

class TestBooksFolder : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // Valid only after init() has made m_tmp for the current test.
    QString books() const { return m_tmp->filePath(QStringLiteral("书籍")); }

private Q_SLOTS:
    // A function-local static is built on the first call and lives until the program exits, so it
    // covers every test that follows.
    void initTestCase() {
        // Deleted entries go to a trash of the test's own.
        static TrashMachine desktop;
    }

    void init() {
        // Assigning a new QTemporaryDir destroys the previous one, which removes the last test's
        // tree.
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkdir(books()));
    }

    void loadsThreeLevelsInNaturalOrder() {
        // 卷一 and 甲书 are empty folders yet still listed; 楔子.上.ewd loses only its last ".ewd".
        QVERIFY(makeTree(books(), {"乙书/卷二/第2章.ewd", "乙书/卷二/第10章.ewd", "乙书/卷二/第1章.ewd",
                                   "乙书/卷一/", "甲书/", "B书/卷/楔子.上.ewd", "a书/"}));
        const BooksListing listing = BooksFolder(books()).list();
        // Numbers count by value (一 before 二, 2 before 10); other characters
        // by code point: "B" < "a" < 乙 (U+4E59) < 甲 (U+7532).
        const QStringList expected{"B书",   " 卷",     "  楔子.上", "a书",      "乙书", " 卷一",
                                   " 卷二", "  第1章", "  第2章",   "  第10章", "甲书"};
        QCOMPARE(outline(listing), expected);
        // itemCount counts books, volumes and chapters alike: 4 + 3 + 4 = 11.
        QCOMPARE(listing.itemCount(), expected.size());
    }

    void naturalOrder_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        // 第02章 and 第2章 share the value 2; the input has 2 first and the expected order puts 02
        // first, so ties are not left in input order.
        QTest::newRow("arabic") << QStringList{"第10章", "第2章", "第1章", "第100章", "第02章"}
                                << QStringList{"第1章", "第02章", "第2章", "第10章", "第100章"};
        QTest::newRow("full-width digits")
            << QStringList{"第１０章", "第９章"} << QStringList{"第９章", "第１０章"};
        // Compound numerals count by value: 二 2, 十 10, 十一 11, 九十九 99, 一百零三 103, 一千 1000.
        QTest::newRow("chinese numerals")
            << QStringList{"第十一章", "第二章", "第一百零三章", "第十章", "第九十九章", "第一千章"}
            << QStringList{"第二章", "第十章", "第十一章", "第九十九章", "第一百零三章", "第一千章"};
        // With the number 3 equal, 上 (U+4E0A) comes before 下 (U+4E0B); 第12卷 follows both since 12
        // is greater than 3.
        QTest::newRow("numbers before the rest of the name")
            << QStringList{"第3卷 下", "第3卷 上", "第12卷"} << QStringList{"第3卷 上", "第3卷 下", "第12卷"};
        // Read as numbers, 千 (1000) would put 千山 before 万古 (10000); by code point 万 (U+4E07) comes
        // before 千 (U+5343).
        QTest::newRow("words are no numbers")
            << QStringList{"万古", "千山", "楔子"} << QStringList{"万古", "千山", "楔子"};
        // UTF-16 order would put U+20000 (a surrogate pair) before U+FF21.
        QTest::newRow("code points") << QStringList{QString::fromUcs4(U"\U00020000"), "Ａ", "A"}
                                     << QStringList{"A", "Ａ", QString::fromUcs4(U"\U00020000")};
        // Both numbers exceed a 64-bit integer, and the one with more digits must still come last.
        QTest::newRow("very long numbers")
            << QStringList{"卷99999999999999999999999", "卷100000000000000000000000"}
            << QStringList{"卷99999999999999999999999", "卷100000000000000000000000"};
    }

    void naturalOrder() {
        QFETCH(QStringList, names);
        // sortNaturally sorts in place; QTEST compares the result with the row's "sorted" column.
        FolderOrder::sortNaturally(names);
        QTEST(names, "sorted");
    }

    // The author's own order, kept in a file in each folder: the listing
    // follows it, shows the file nowhere, and puts chapters it does not name
    // (made outside the program) after the kept ones.
    void keptOrderIsFollowed() {
        QVERIFY(makeTree(books(), {"甲/卷一/第1章.ewd", "甲/卷一/第2章.ewd", "甲/卷一/第3章.ewd",
                                   "甲/卷一/第9章.ewd", "甲/卷二/", "乙/"}));
        // 不在了 names no chapter and shows nowhere; 第9章 is not named and follows the kept three.
        QVERIFY(FolderOrder::write(books() + "/甲/卷一", {"第3章", "不在了", "第1章", "第2章"}));
        QVERIFY(FolderOrder::write(books() + "/甲", {"卷二", "卷一"}));
        QVERIFY(FolderOrder::write(books(), {"乙", "甲"}));
        const QStringList expected{"乙", "甲", " 卷二", " 卷一", "  第3章", "  第1章", "  第2章", "  第9章"};
        QCOMPARE(outline(BooksFolder(books()).list()), expected);
    }

    void damagedOrderFileFallsBackToNaturalOrder_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no header") << QByteArray("第3章\n第1章\n");
        QTest::newRow("torn header") << QByteArray("砚舟目录");
        QTest::newRow("not UTF-8") << QByteArray("砚舟目录顺序 1\n\xff\xfe\x80\n第1章\n");
    }

    void damagedOrderFileFallsBackToNaturalOrder() {
        QFETCH(QByteArray, content);
        QVERIFY(makeTree(books(), {"书/卷/第10章.ewd", "书/卷/第2章.ewd"}));
        // The damaged content goes into the order file under the name FolderOrder itself uses, so
        // every row falls back to value order, 2 before 10.
        QVERIFY(makeTree(books(), {"书/卷/" + FolderOrder::fileName()}, content));
        const QStringList expected{"书", " 卷", "  第2章", "  第10章"};
        QCOMPARE(outline(BooksFolder(books()).list()), expected);
    }

    void skipsWhatTheLayoutDoesNotShow() {
        QVERIFY(makeTree(books(), {
                                      "资料.txt",             // file directly in the books folder
                                      "书/说明.txt",          // file directly in a book folder
                                      "书/卷/素材/第9章.ewd", // folder (and deeper) inside a volume
                                      "书/卷/大纲.doc",       // not a chapter file
                                      "书/卷/第1章.ewd.bak",  // ".ewd" not last
                                      "书/卷/第2章.EWD",      // paths add ".ewd" exactly
                                      "书/卷/.ewd",           // a chapter with an empty name
                                      "书/卷/.藏.ewd",        // dotted chapter files are chapters
                                      "书/.隐卷/第3章.ewd",   // hidden volume and its chapters
                                      ".隐书/卷/第4章.ewd",   // dotted book folders are books
                                      "书/卷/第1章.ewd",
                                  }));
        // .隐书 sorts before 书 since '.' is the lower code point, "  " is the chapter named by
        // ".ewd" alone, and .藏 is a chapter while .隐卷 and its chapter are gone.
        const QStringList expected{".隐书", " 卷", "  第4章", "书", " 卷", "  ", "  .藏", "  第1章"};
        QCOMPARE(outline(BooksFolder(books()).list()), expected);
    }

    void readOnlyVolumeIsLeftOut() {
        QVERIFY(makeTree(books(), {"书/锁卷/第1章.ewd", "书/卷/第1章.ewd"}));
        const QString locked = books() + QStringLiteral("/书/锁卷");
        // Read and search but no write for the owner: the volume is dropped, while its book and
        // the writable 卷 stay.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        const QStringList expected{"书", " 卷", "  第1章"};
        QCOMPARE(outline(BooksFolder(books()).list()), expected);
        // Write permission comes back so the temporary folder can be removed.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void missingOrUnreadableFoldersListNothing() {
        // A folder that does not exist and an empty books folder both give no books.
        QVERIFY(BooksFolder(m_tmp->filePath(QStringLiteral("无此文件夹"))).list().books.isEmpty());
        QVERIFY(BooksFolder(books()).list().books.isEmpty());
        // Root ignores permission bits, so the unreadable volume below would be read.
        if (geteuid() == 0)
            QSKIP("root reads every folder; test_books_folder_as_user runs this as an ordinary user");
        QVERIFY(makeTree(books(), {"书/卷/第1章.ewd"}));
        const QString volume = books() + QStringLiteral("/书/卷");
        // Write and search but no read: the volume is listed but its chapters cannot be.
        QVERIFY(QFile::setPermissions(volume, QFile::WriteOwner | QFile::ExeOwner));
        const QStringList expected{"书", " 卷"};
        QCOMPARE(outline(BooksFolder(books()).list()), expected);
        QFile::setPermissions(volume, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A link could lead anywhere; an edit through it would write outside the books folder.
    void linksAreNotFollowed() {
        QVERIFY(makeTree(m_tmp->path(), {"外面/卷/第1章.ewd", "外面/第2章.ewd"}));
        QVERIFY(makeTree(books(), {"书/卷/第1章.ewd"}));
        const QString outside = m_tmp->filePath(QStringLiteral("外面"));
        // Links to the outside folder stand as a book, a volume and a chapter file; the listing
        // keeps none of them.
        QVERIFY(QFile::link(outside, books() + QStringLiteral("/链书")));
        QVERIFY(QFile::link(outside, books() + QStringLiteral("/书/链卷")));
        QVERIFY(
            QFile::link(outside + QStringLiteral("/第2章.ewd"), books() + QStringLiteral("/书/卷/链章.ewd")));
        const QStringList expected{"书", " 卷", "  第1章"};
        QCOMPARE(outline(BooksFolder(books()).list()), expected);
    }

    void pathsAreBuiltFromNames() {
        // The path need not exist: both paths are joins of the names, the chapter gaining ".ewd".
        const BooksFolder folder(QStringLiteral("/运行/砚舟/书籍"));
        QCOMPARE(folder.chapterPath(QStringLiteral("书"), QStringLiteral("卷"), QStringLiteral("楔子.上")),
                 QStringLiteral("/运行/砚舟/书籍/书/卷/楔子.上.ewd"));
        QCOMPARE(folder.volumePath(QStringLiteral("书"), QStringLiteral("卷")),
                 QStringLiteral("/运行/砚舟/书籍/书/卷"));
    }

    void entryNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QStringLiteral("楔子") << QStringLiteral(".ewd") << true;
        QTest::newRow("dotted") << QStringLiteral("楔子.上") << QStringLiteral(".ewd") << true;
        QTest::newRow("leading dot") << QStringLiteral(".卷") << QString() << true;
        QTest::newRow("empty") << QString() << QString() << false;
        QTest::newRow("dot") << QStringLiteral(".") << QString() << false;
        QTest::newRow("dotdot") << QStringLiteral("..") << QString() << false;
        QTest::newRow("slash") << QStringLiteral("../外面") << QString() << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QString() << false;
        QTest::newRow("newline") << QStringLiteral("第1\n章") << QString() << false;
        QTest::newRow("nul") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << QString()
                             << false;
        // 83 CJK characters are 249 bytes: with ".ewd" 253, with more 256.
        QTest::newRow("255 bytes") << QString(83, QChar(0x4E66)) << QStringLiteral(".ewd") << true;
        QTest::newRow("300 bytes") << QString(100, QChar(0x4E66)) << QString() << false;
        // 84 characters are 252 bytes, under the limit alone but 256 with ".ewd".
        QTest::newRow("too long with suffix")
            << QString(84, QChar(0x4E66)) << QStringLiteral(".ewd") << false;
    }

    void entryNames() {
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(bool, accepted);
        // A name is accepted exactly when problem() returns no text.
        QCOMPARE(EntryName::problem(name, suffix).isEmpty(), accepted);
    }

    void renameNeverReplacesAnEntry() {
        QVERIFY(makeTree(books(), {"书/旧/第1章.ewd", "书/新/"}));
        const BooksFolder folder(books());
        QString error;
        // 新 is an empty folder, which rename(2) on its own would replace; the call must be refused
        // with a reason and 旧 keep its chapter.
        QVERIFY(!folder.rename(folder.volumePath("书", "旧"), folder.volumePath("书", "新"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFile::exists(folder.chapterPath("书", "旧", "第1章")));
    }

    // A refused create or rename says why, in Chinese: the author must know
    // whether the disk is full, read-only or the name too long.
    void refusalsSayWhyInChinese() {
        // 书/文件 is a plain file, so a folder beneath it fails with ENOTDIR.
        QVERIFY(makeTree(books(), {"书/卷/第1章.ewd", "书/文件"}));
        const BooksFolder folder(books());
        // 300 characters at 3 UTF-8 bytes each make 900 bytes, far over the 255-byte name limit.
        const QString tooLong = QString(300, QChar(u'长'));
        // Each case pairs an action that must fail with the errno whose Chinese sentence its error
        // text must contain.
        struct Case {
            const char* what;
            std::function<bool(QString*)> act;
            int errnoValue;
        };
        QList<Case> cases{
            {"folder in a missing book",
             [&](QString* e) { return folder.createFolder(folder.volumePath("没有", "卷"), e); }, ENOENT},
            {"folder under a file",
             [&](QString* e) { return folder.createFolder(books() + "/书/文件/卷", e); }, ENOTDIR},
            {"chapter name too long",
             [&](QString* e) { return folder.createChapterFile(folder.chapterPath("书", "卷", tooLong), e); },
             ENAMETOOLONG},
            {"rename to a name too long",
             [&](QString* e) {
                 return folder.rename(folder.chapterPath("书", "卷", "第1章"),
                                      folder.chapterPath("书", "卷", tooLong), e);
             },
             ENAMETOOLONG},
            {"rename into a missing volume",
             [&](QString* e) {
                 return folder.rename(folder.chapterPath("书", "卷", "第1章"),
                                      folder.chapterPath("书", "没有", "第1章"), e);
             },
             ENOENT},
        };
        // A read-only volume refuses all but root.
        const QString locked = folder.volumePath("书", "卷");
        // Root bypasses permission bits, so the read-only cases are added only for other users.
        if (geteuid() != 0) {
            // Read and search but no write: nothing can be created or renamed in the volume,
            // giving EACCES.
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
            cases.append({"chapter in a read-only volume",
                          [&](QString* e) {
                              return folder.createChapterFile(folder.chapterPath("书", "卷", "第2章"), e);
                          },
                          EACCES});
            cases.append({"rename in a read-only volume",
                          [&](QString* e) {
                              return folder.rename(folder.chapterPath("书", "卷", "第1章"),
                                                   folder.chapterPath("书", "卷", "楔子"), e);
                          },
                          EACCES});
        }
        for (const Case& c : cases) {
            QString error;
            QVERIFY2(!c.act(&error), c.what);
            // The error must contain the sentence for that errno, not merely be non-empty.
            QVERIFY2(error.contains(yz::SystemErrorText::sentence(c.errnoValue)), qPrintable(error));
        }
        // With write permission back, 第1章 must have survived every refused rename.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::exists(folder.chapterPath("书", "卷", "第1章")));
    }

    void removeMovesToTrash() {
        QVERIFY(makeTree(books(), {"书/卷/第1章.ewd", "书/卷/笔记.txt"}, "正文"));
        const BooksFolder folder(books());
        QString error;
        // The book goes to the trash with its whole tree, the .txt file as well as the chapter.
        QVERIFY(folder.remove(folder.bookPath("书"), &error));
        QVERIFY(!QFileInfo::exists(folder.bookPath("书")));
        // Trash/files under XDG_DATA_HOME is the freedesktop trash location.
        const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files");
        QVERIFY(treeOf(trash).contains(QStringLiteral("书/卷/笔记.txt")));
        // An entry that is gone already counts as removed.
        QVERIFY(folder.remove(folder.bookPath("书"), &error));
    }

    // Without a trash of the user's (none made yet, or none can be made) the
    // entry goes into the data folder's own 回收站 beside the books folder,
    // never anywhere else and never gone for good.
    void removeWithoutATrashKeepsItInTheDataFolder_data() {
        QTest::addColumn<QString>("dataHome");
        QTest::newRow("no trash folder yet") << QStringLiteral("share");
        QTest::newRow("none can be made beneath a file") << QStringLiteral("不是文件夹/share");
    }
    // XDG_DATA_HOME points inside the books folder: in the first row at a share folder not made
    // yet, in the second beneath the file 不是文件夹, where no folder can be made.
    void removeWithoutATrashKeepsItInTheDataFolder() {
        QFETCH(QString, dataHome);
        QVERIFY(makeTree(books(), {"书/卷/第1章.ewd", "不是文件夹"}, "正文"));
        const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
        const QString cwd = QDir::currentPath();
        // With the working folder at the temporary root, anything written through a relative path
        // would appear in the listing checked at the end.
        QDir::setCurrent(m_tmp->path());
        qputenv("XDG_DATA_HOME", m_tmp->filePath(QStringLiteral("书籍/") + dataHome).toUtf8());
        const BooksFolder folder(books());
        QString error;
        QString recycled;
        const bool removed = folder.remove(folder.bookPath("书"), &error, &recycled);
        // The environment and working folder are put back before the first check, since a failing
        // QVERIFY returns at once.
        qputenv("XDG_DATA_HOME", oldDataHome);
        QDir::setCurrent(cwd);
        QVERIFY2(removed, qPrintable(error));
        QVERIFY(!QFileInfo::exists(folder.bookPath("书")));
        QCOMPARE(QFileInfo(recycled).absolutePath(), m_tmp->filePath(QStringLiteral("回收站")));
        // The recycled entry keeps the book's name after a "-", with the book's tree below it.
        QVERIFY(QFileInfo(recycled).fileName().endsWith(QStringLiteral("-书")));
        QVERIFY(treeOf(recycled).contains(QStringLiteral("卷/第1章.ewd")));
        QStringList beside = QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        beside.sort();
        // Only the books folder and 回收站 exist at the root: nothing was written anywhere else.
        QCOMPARE(beside, (QStringList{QStringLiteral("书籍"), QStringLiteral("回收站")}));
    }
};

// No widgets are needed, so a core application is enough.
QTEST_GUILESS_MAIN(TestBooksFolder)
#include "test_books_folder.moc"
