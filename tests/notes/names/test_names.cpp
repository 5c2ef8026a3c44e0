/*
 * Tests the name lists and the random name generator built on them. NameLists loads one text file
 * per list, and NameList::parse keeps valid lines and records the others as problems.
 * NameGenerator draws batches from those lists under a seed, optionally with a fixed surname.
 * RandomNameWindow shows each batch in a table, regenerates on option changes, copies names and
 * asks for character cards. The helpers split a generated name back into its parts so the tests
 * can check its shape against the lists.
 */
#include "notes/names/name_generator.h"
#include "notes/names/name_lists.h"
#include "notes/names/random_name_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace yz::notes;

namespace {

// The separator between given name and surname in western-style names.
const QChar dot(0x00B7);

// Counts code points, not UTF-16 units, so 𠀋 is one character.
int length(const QString& s) {
    return int(s.toUcs4().size());
}

// A doubled given name: exactly two code points, both the same.
bool isDoubled(const QString& given) {
    const QList<uint> c = given.toUcs4();
    return c.size() == 2 && c.at(0) == c.at(1);
}

// Splits a Chinese name into the surname of the lists it starts with and the
// given name; a 复姓 is tried first, as 欧阳修 is 欧阳 + 修.
bool splitChinese(const NameLists& lists, const QString& name, QString* surname, QString* given) {
    // Compound surnames are tried before single ones; within each list the first entry the name
    // starts with wins. The name must be longer than the surname, so a bare surname never splits.
    for (const QStringList* from : {&lists.compoundSurnames().entries(), &lists.surnames().entries()})
        for (const QString& s : *from)
            if (name.startsWith(s) && length(name) > length(s)) {
                *surname = s;
                *given = name.mid(s.size());
                return true;
            }
    return false;
}

// A folder of small lists; a list left out is a missing file.
struct ListFolder {
    QTemporaryDir dir;
    void put(const QString& file, const QByteArray& bytes) {
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Files left out of the folder load as missing lists.
    NameLists load() const { return NameLists::load(dir.path()); }
};

} // namespace

class TestNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtInListsLoadWhole() {
        const NameLists lists = NameLists::load();
        QCOMPARE(lists.problems(), QStringList());
        // At least 300 surnames, and file order is kept, since 王 must come first.
        QVERIFY(lists.surnames().entries().size() >= 300);
        QCOMPARE(lists.surnames().entries().first(), QStringLiteral("王"));
        QVERIFY(lists.compoundSurnames().entries().contains(QStringLiteral("欧阳")));
        QVERIFY(lists.westernSurnames().entries().contains(QStringLiteral("布朗")));
        for (NameStyle style : allStyles())
            for (NameGender gender : allGenders())
                QVERIFY2(lists.given(style, gender).entries().size() >= 50,
                         qPrintable(NameLists::givenFile(style, gender)));
    }

    void everyStyleAndGenderGivesTenNamesOfTheirShape_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("gender");
        for (NameStyle style : allStyles())
            for (NameGender gender : allGenders())
                QTest::newRow(qPrintable(styleText(style) + genderText(gender))) << int(style) << int(gender);
    }
    void everyStyleAndGenderGivesTenNamesOfTheirShape() {
        QFETCH(int, style);
        QFETCH(int, gender);
        const NameStyle s = NameStyle(style);
        const NameGender g = NameGender(gender);
        NameGenerator generator(NameLists::load(), 7);
        const NameLists& lists = generator.lists();
        // Only female names in the ancient and modern styles may use a doubled given name.
        const bool mayDouble = g == NameGender::Female && (s == NameStyle::Ancient || s == NameStyle::Modern);
        int doubled = 0;
        // Many batches, so the rarer branches (复姓, 叠字, one-character names) are met.
        for (int round = 0; round < 40; ++round) {
            const NameGenerator::Batch batch = generator.generate(s, g);
            QCOMPARE(batch.error, QString());
            QCOMPARE(batch.names.size(), NameGenerator::batchSize);
            // Putting the batch into a set proves the names in one batch are all different.
            QCOMPARE(QSet<QString>(batch.names.begin(), batch.names.end()).size(), NameGenerator::batchSize);
            for (const QString& name : batch.names) {
                if (s == NameStyle::Western) {
                    // A western name is given name, separator, surname: exactly two parts, each
                    // drawn from its own list, and never the same word twice.
                    const QStringList parts = name.split(dot);
                    QCOMPARE(parts.size(), 2);
                    QVERIFY2(lists.given(s, g).entries().contains(parts.at(0)), qPrintable(name));
                    QVERIFY2(lists.westernSurnames().entries().contains(parts.at(1)), qPrintable(name));
                    QVERIFY(parts.at(0) != parts.at(1));
                    continue;
                }
                QString surname, given;
                QVERIFY2(splitChinese(lists, name, &surname, &given), qPrintable(name));
                QVERIFY2(length(given) == 1 || length(given) == 2, qPrintable(name));
                // No character of the given name may repeat one of the surname.
                for (QChar c : given)
                    QVERIFY2(!surname.contains(c), qPrintable(name));
                if (isDoubled(given)) {
                    QVERIFY2(mayDouble, qPrintable(name));
                    ++doubled;
                }
            }
        }
        // Over 40 batches a doubled name must appear at least once wherever it is allowed.
        if (mayDouble)
            QVERIFY(doubled > 0);
    }

    void aSeedGivesTheSameBatches() {
        const NameLists lists = NameLists::load();
        // a and b share seed 42 and must produce the same names across all styles; c's seed 43
        // must not.
        NameGenerator a(lists, 42), b(lists, 42), c(lists, 43);
        QStringList fromA, fromB, fromC;
        for (NameStyle style : allStyles()) {
            fromA += a.generate(style, NameGender::Female).names;
            fromB += b.generate(style, NameGender::Female).names;
            fromC += c.generate(style, NameGender::Female).names;
        }
        QCOMPARE(fromA, fromB);
        QVERIFY(fromA != fromC);
    }

    void aLockedSurnameNamesAFamily() {
        NameGenerator generator(NameLists::load(), 1);
        const NameGenerator::Batch family =
            generator.generate(NameStyle::Xianxia, NameGender::Male, " 欧阳 ");
        QCOMPARE(family.names.size(), 10);
        for (const QString& name : family.names) {
            QVERIFY2(name.startsWith(QStringLiteral("欧阳")), qPrintable(name));
            QVERIFY2(!name.mid(2).contains(QStringLiteral("欧")) &&
                         !name.mid(2).contains(QStringLiteral("阳")),
                     qPrintable(name));
        }
        // A surname outside the lists is the author's to choose.
        for (const QString& name :
             generator.generate(NameStyle::Ancient, NameGender::Female, "爱新觉罗").names)
            QVERIFY(name.startsWith(QStringLiteral("爱新觉罗")));
        // A western fixed surname keeps its own two separators, so adding the given name makes
        // three.
        for (const QString& name :
             generator.generate(NameStyle::Western, NameGender::Neutral, "范·德·萨").names)
            QVERIFY2(name.endsWith(dot + QStringLiteral("范·德·萨")) && name.count(dot) == 3,
                     qPrintable(name));
    }

    void aSurnameThatIsNoSurnameIsRefused_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("surname");
        QTest::newRow("latin") << int(NameStyle::Modern) << "Li";
        // Four characters are accepted (爱新觉罗 above), five are refused.
        QTest::newRow("five characters") << int(NameStyle::Ancient) << "司马欧阳林";
        QTest::newRow("with a space") << int(NameStyle::Xianxia) << "欧 阳";
        QTest::newRow("western latin") << int(NameStyle::Western) << "Brown";
        // A trailing separator is refused like Latin letters.
        QTest::newRow("western dangling dot") << int(NameStyle::Western) << "布朗·";
    }
    void aSurnameThatIsNoSurnameIsRefused() {
        QFETCH(int, style);
        QFETCH(QString, surname);
        NameGenerator generator(NameLists::load(), 1);
        const NameGenerator::Batch batch = generator.generate(NameStyle(style), NameGender::Male, surname);
        QVERIFY(batch.names.isEmpty());
        // A refused surname yields no names and an error.
        QVERIFY(batch.error.startsWith(QStringLiteral("固定的姓")));
    }

    void malformedLinesAreSkippedOneByOne() {
        const QByteArray text = "\xEF\xBB\xBF# 注释\n"
                                "林\n"
                                "\n"
                                "  周  # 常见\n"
                                "abc\n"
                                "张三李\n"
                                "\xFF\xFE\n"
                                "林\n"
                                "无忌\r\n"
                                "王 五\n"
                                "𠀋\n";
        // Lines are counted from 1; the comment line (with its leading byte-order bytes) and the
        // blank line are ignored, and the trailing comment and spaces around 周 are stripped. Latin
        // letters (5), three characters (6), invalid UTF-8 (7) and an inner space (10) are
        // skipped. The repeated 林 (8) is dropped without being counted as skipped. The \r is
        // stripped from 无忌, and 𠀋 counts as one character.
        const NameList list = NameList::parse(text, NameList::Shape::Chinese, "t.txt");
        QCOMPARE(list.entries(), (QStringList{"林", "周", "无忌", "𠀋"}));
        QCOMPARE(list.skippedLines(), (QList<int>{5, 6, 7, 10}));
        // A transliterated list takes longer names, still only Han characters.
        const NameList western =
            NameList::parse("亚历山大\n克里斯托弗\nAlex\n艾伦·\n", NameList::Shape::Transliterated);
        // Longer names pass here, but Latin letters (3) and a dangling separator (4) are still
        // skipped.
        QCOMPARE(western.entries(), (QStringList{"亚历山大", "克里斯托弗"}));
        QCOMPARE(western.skippedLines(), (QList<int>{3, 4}));
    }

    void emptyOrMissingListsSayWhy() {
        ListFolder folder;
        // A surname file holding only a comment loads as an empty list.
        folder.put(NameLists::surnamesFile(), "# 没有一个姓\n");
        folder.put(NameLists::givenFile(NameStyle::Modern, NameGender::Male), "浩\n宇\n轩\n杰\n");
        folder.put(NameLists::givenFile(NameStyle::Modern, NameGender::Female), "# 空\nabc\n");
        const NameLists lists = folder.load();
        // The female list's 2nd line, abc, is reported by file and line, and the unwritten western
        // surname file is reported as unreadable.
        QVERIFY(lists.problems().contains(
            QStringLiteral("名字列表“modern_female.txt”第2行不是一个名字，已跳过")));
        QVERIFY(lists.problems().join('\n').contains(QStringLiteral("读不到名字列表“western_surnames.txt”")));
        NameGenerator generator(lists, 3);

        NameGenerator::Batch batch = generator.generate(NameStyle::Modern, NameGender::Female);
        QVERIFY(batch.names.isEmpty());
        // The female list's only name line was skipped, so it is empty, and the error names the
        // style and gender.
        QCOMPARE(batch.error, QStringLiteral("“现代·女”的名字列表是空的，取不了名。"));
        batch = generator.generate(NameStyle::Xianxia, NameGender::Male);
        // The missing xianxia file gives the empty-list error followed by why it could not be
        // read.
        QVERIFY(
            batch.error.startsWith(QStringLiteral("“仙侠·男”的名字列表是空的，取不了名。读不到名字列表")));
        batch = generator.generate(NameStyle::Modern, NameGender::Male);
        QVERIFY(batch.names.isEmpty());
        QVERIFY(batch.error.startsWith(QStringLiteral("姓氏列表是空的")));
        // The author's own surname needs no list of surnames.
        batch = generator.generate(NameStyle::Modern, NameGender::Male, "林");
        QCOMPARE(batch.error, QString());
        QCOMPARE(batch.names.size(), 10);
    }

    void shortListsRunDryWithoutHanging() {
        ListFolder folder;
        folder.put(NameLists::givenFile(NameStyle::Modern, NameGender::Male), "子\n一\n");
        folder.put(NameLists::givenFile(NameStyle::Ancient, NameGender::Male), "王\n");
        NameGenerator generator(folder.load(), 5);
        // With 王 fixed, 子 and 一 can only form 王子, 王一, 王子一 and 王一子, so the batch is short rather
        // than endless, and gives no error.
        NameGenerator::Batch batch = generator.generate(NameStyle::Modern, NameGender::Male, "王");
        QCOMPARE(batch.error, QString());
        QVERIFY(batch.names.size() >= 1 && batch.names.size() <= 4);
        for (const QString& name : batch.names)
            QVERIFY(QStringList({"王子", "王一", "王子一", "王一子"}).contains(name));
        // Every character clashes with the surname: no 王王, and a reason.
        batch = generator.generate(NameStyle::Ancient, NameGender::Male, "王");
        QVERIFY(batch.names.isEmpty());
        QVERIFY(!batch.error.isEmpty());
    }

    void windowGivesNewBatchesAndRequestsCards() {
        NameGenerator generator(NameLists::load(), 11);
        RandomNameWindow window(&generator);
        window.show();
        QCOMPARE(window.objectName(), QStringLiteral("随机取名"));
        // The window fills its first batch on construction; column 0 holds each name.
        QCOMPARE(window.names().size(), 10);
        QCOMPARE(window.table()->rowCount(), 10);
        QCOMPARE(window.table()->item(3, 0)->text(), window.names().at(3));

        const QStringList first = window.names();
        QTest::mouseClick(window.againButton(), Qt::LeftButton);
        QCOMPARE(window.names().size(), 10);
        QVERIFY(window.names() != first);

        // The option buttons are found by object name; each click regenerates the batch.
        window.findChild<QAbstractButton*>(QStringLiteral("风格_西式音译"))->click();
        window.findChild<QAbstractButton*>(QStringLiteral("性别_女"))->click();
        for (const QString& name : window.names())
            QVERIFY2(name.count(dot) == 1, qPrintable(name));

        window.findChild<QAbstractButton*>(QStringLiteral("风格_古风"))->click();
        auto* surname = window.findChild<QLineEdit*>(QStringLiteral("固定姓氏"));
        // Chinese arrives as an input method's commit, as from a real IME.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("上官"));
        // Setting the surname field's text is enough to regenerate the batch under the new
        // surname.
        QApplication::sendEvent(surname, &commit);
        QCOMPARE(surname->text(), QStringLiteral("上官"));
        for (const QString& name : window.names())
            QVERIFY2(name.startsWith(QStringLiteral("上官")), qPrintable(name));

        QSignalSpy cards(&window, &RandomNameWindow::cardRequested);
        const QString chosen = window.names().at(4);
        auto* card = qobject_cast<QToolButton*>(window.table()->cellWidget(4, 2));
        QCOMPARE(card->text(), QStringLiteral("建为人物卡片"));
        QTest::mouseClick(card, Qt::LeftButton);
        QCOMPARE(cards.count(), 1);
        // The card request carries the name with the gender and style still selected: 女 from
        // before, 古风 just chosen.
        QCOMPARE(cards.at(0), (QVariantList{chosen, QStringLiteral("女"), QStringLiteral("古风")}));

        // Column 1's widget copies its row's name and reports it in the status line.
        QTest::mouseClick(window.table()->cellWidget(7, 1), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), window.names().at(7));
        QCOMPARE(window.status()->text(), QStringLiteral("已复制“%1”。").arg(window.names().at(7)));
    }

    void aBadSurnameInTheWindowKeepsTheNamesShown() {
        NameGenerator generator(NameLists::load(), 12);
        RandomNameWindow window(&generator);
        const QStringList shown = window.names();
        window.setSurname(QStringLiteral("Smith"));
        // A refused surname leaves the previous batch and its ten rows in place and shows the
        // error.
        QCOMPARE(window.names(), shown);
        QCOMPARE(window.table()->rowCount(), 10);
        QVERIFY(window.status()->text().startsWith(QStringLiteral("固定的姓")));
        window.setSurname(QString());
        QCOMPARE(window.status()->text(), QString());
        // Clearing the surname clears the status and draws a new batch.
        QVERIFY(window.names() != shown);
    }
};

QTEST_MAIN(TestNames)
#include "test_names.moc"
