#include "book_fixture.h"

#include "platform/gbk_text.h"
#include "platform/system_error_text.h"
#include "publish/book_export.h"
#include "publish/epub_book.h"
#include "publish/export_cli.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimeZone>
#include <cerrno>

#include <zip.h>

using namespace yz;
using namespace yz::publish;

namespace {

QByteArray zipEntry(const QString& archive, const char* name) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            out.resize(qsizetype(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

// The book every case exports: two volumes, a rich chapter, a chapter of
// characters XML and GBK have trouble with, a protected one.
struct Book : BookFixture {
    Book() {
        chapter(QStringLiteral("长夜"), QStringLiteral("第一卷 起"), QStringLiteral("第1章 初雪"),
                QStringLiteral("　　雪落下来。\n\n　　他推开门。  "));
        chapter(QStringLiteral("长夜"), QStringLiteral("第一卷 起"), QStringLiteral("第2章 <夜> & 灯"),
                QStringLiteral("<p>灯下<b>有人</b>。</p><p>“谁？”</p>"), true);
        chapter(QStringLiteral("长夜"), QStringLiteral("第二卷 承"), QStringLiteral("第3章"),
                QStringLiteral("生僻字𠀀与符号\u0001和 a<b & \"c\"。"));
    }
    void addProtected() {
        chapter(QStringLiteral("长夜"), QStringLiteral("第二卷 承"), QStringLiteral("第4章 密"),
                QStringLiteral("只有作者能看。"), false, QStringLiteral("pw"));
    }
    BookExport::Result exportAs(BookExport::Format format, const QString& out, const QString& volume = {},
                                const QString& password = {}) const {
        BookExport::Request r;
        r.booksFolder = dir.books();
        r.book = QStringLiteral("长夜");
        r.volume = volume;
        r.format = format;
        r.outPath = out;
        r.password = password;
        r.modified = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
        return BookExport::run(r);
    }
};

const QString kWholeBook = QStringLiteral("长夜\r\n"
                                          "\r\n\r\n第一卷 起\r\n"
                                          "\r\n\r\n第1章 初雪\r\n\r\n"
                                          "　　雪落下来。\r\n\r\n　　他推开门。  "
                                          "\r\n\r\n第2章 <夜> & 灯\r\n\r\n"
                                          "灯下有人。\r\n“谁？”"
                                          "\r\n\r\n第二卷 承\r\n"
                                          "\r\n\r\n第3章\r\n\r\n"
                                          "生僻字𠀀与符号\u0001和 a<b & \"c\"。\r\n");

} // namespace

class TestBookExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void txtReadsBackAsTheBook_data();
    void txtReadsBackAsTheBook();
    void oneVolume();
    void protectedChapters();
    void epubPassesEpubcheck();
    void failuresSayWhy();
    void commandLineWithoutWindow();
};

void TestBookExport::txtReadsBackAsTheBook_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("UTF-8") << int(BookExport::Format::TxtUtf8);
    QTest::newRow("GBK") << int(BookExport::Format::TxtGbk);
}

void TestBookExport::txtReadsBackAsTheBook() {
    QFETCH(int, format);
    Book book;
    const QString out = book.tmp.filePath(QStringLiteral("长夜.txt"));
    const BookExport::Result r = book.exportAs(BookExport::Format(format), out);
    QVERIFY2(r.complete(), qPrintable(r.error));
    QCOMPARE(r.chapters, 3);
    const QByteArray bytes = BookFixture::bytesOf(out);
    const QString text =
        format == int(BookExport::Format::TxtGbk) ? GbkText::decode(bytes) : QString::fromUtf8(bytes);
    QCOMPARE(text, kWholeBook);
    if (format == int(BookExport::Format::TxtGbk))
        QVERIFY(bytes.contains(QByteArray::fromHex("d1a9"))); // 雪 in GBK
}

void TestBookExport::oneVolume() {
    Book book;
    const QString out = book.tmp.filePath(QStringLiteral("卷二.txt"));
    const BookExport::Result r = book.exportAs(BookExport::Format::TxtUtf8, out, QStringLiteral("第二卷 承"));
    QVERIFY2(r.complete(), qPrintable(r.error));
    QCOMPARE(r.chapters, 1);
    QVERIFY(QString::fromUtf8(BookFixture::bytesOf(out))
                .startsWith(QStringLiteral("长夜 第二卷 承\r\n\r\n\r\n第二卷 承\r\n\r\n\r\n第3章\r\n")));
}

void TestBookExport::protectedChapters() {
    Book book;
    book.addProtected();
    const QString out = book.tmp.filePath(QStringLiteral("长夜.txt"));
    BookExport::Result r = book.exportAs(BookExport::Format::TxtUtf8, out);
    QVERIFY(r.ok);
    QVERIFY(!r.complete());
    QCOMPARE(r.protectedLeftOut, QStringList{QStringLiteral("第二卷 承/第4章 密")});
    QVERIFY(!QString::fromUtf8(BookFixture::bytesOf(out)).contains(QStringLiteral("只有作者")));

    r = book.exportAs(BookExport::Format::TxtUtf8, out, {}, QStringLiteral("pw"));
    QVERIFY(r.complete());
    QVERIFY(QString::fromUtf8(BookFixture::bytesOf(out)).contains(QStringLiteral("只有作者能看。")));
}

void TestBookExport::epubPassesEpubcheck() {
    Book book;
    const QString out = book.tmp.filePath(QStringLiteral("长夜.epub"));
    const BookExport::Result r = book.exportAs(BookExport::Format::Epub, out);
    QVERIFY2(r.complete(), qPrintable(r.error));

    const QString nav = QString::fromUtf8(zipEntry(out, "OEBPS/nav.xhtml"));
    const qsizetype one = nav.indexOf(QStringLiteral("第1章 初雪"));
    const qsizetype two = nav.indexOf(QStringLiteral("第2章 &lt;夜&gt; &amp; 灯"));
    const qsizetype volume = nav.indexOf(QStringLiteral("<span>第二卷 承</span>"));
    QVERIFY(one > 0 && two > one && volume > two);
    const QString third = QString::fromUtf8(zipEntry(out, "OEBPS/c0003.xhtml"));
    QVERIFY(third.contains(QStringLiteral("<p>生僻字𠀀与符号和 a&lt;b &amp; &quot;c&quot;。</p>")));

    // Debian's /usr/bin/epubcheck is the jar itself, run through binfmt_misc
    // where the machine has it; java runs it everywhere.
    const QString jar = QStringLiteral("/usr/share/java/epubcheck.jar");
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    QVERIFY2(QFileInfo::exists(jar) && !java.isEmpty(),
             "epubcheck is not installed (scripts/install-deps installs it)");
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(java, {QStringLiteral("-jar"), jar, out});
    QVERIFY(check.waitForFinished(180000));
    const QString report = QString::fromUtf8(check.readAll());
    QVERIFY2(check.exitCode() == 0, qPrintable(report));
    QVERIFY2(!report.contains(QLatin1String("ERROR")), qPrintable(report));
}

void TestBookExport::failuresSayWhy() {
    Book book;
    BookExport::Request r;
    r.booksFolder = book.dir.books();
    r.book = QStringLiteral("不存在的书");
    r.outPath = book.tmp.filePath(QStringLiteral("x.txt"));
    BookExport::Result result = BookExport::run(r);
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("书籍目录里没有“不存在的书”这本书。"));

    // A target that cannot be written is reported; nothing claims success.
    result =
        book.exportAs(BookExport::Format::TxtUtf8, book.tmp.filePath(QStringLiteral("无此文件夹/x.txt")));
    QVERIFY(!result.ok);
    QVERIFY(result.error.startsWith(QStringLiteral("没能写入")));
    // Why, in Chinese; the system's own words only as a detail.
    QVERIFY2(result.error.contains(SystemErrorText::sentence(ENOENT)), qPrintable(result.error));
    QVERIFY2(result.error.endsWith(QStringLiteral("（系统信息：No such file or directory）")),
             qPrintable(result.error));

    // A damaged chapter is named, the rest exported.
    QVERIFY(AtomicFile::write(
        book.chapterPath(QStringLiteral("长夜"), QStringLiteral("第二卷 承"), QStringLiteral("第3章")),
        "not a chapter"));
    result = book.exportAs(BookExport::Format::TxtUtf8, book.tmp.filePath(QStringLiteral("x.txt")));
    QVERIFY(result.ok);
    QCOMPARE(result.chapters, 2);
    QCOMPARE(result.unreadable.size(), 1);
    QVERIFY(result.unreadable.first().startsWith(QStringLiteral("第二卷 承/第3章：")));
}

void TestBookExport::commandLineWithoutWindow() {
    Book book;
    book.addProtected();
    const QString out = book.tmp.filePath(QStringLiteral("cli.epub"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(YANZHOU_PROGRAM),
                  {QStringLiteral("--data"), book.tmp.path(), QStringLiteral("--export"),
                   QStringLiteral("长夜"), QStringLiteral("--format"), QStringLiteral("epub"),
                   QStringLiteral("--out"), out});
    QVERIFY(program.waitForFinished(60000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // Exported without the protected chapter, which is named; the exit code
    // tells a script that something was left out.
    QCOMPARE(program.exitCode(), int(ExportCli::Partial));
    QVERIFY2(err.contains(QStringLiteral("未导出（加密章节）：第二卷 承/第4章 密")), qPrintable(err));
    QVERIFY(QString::fromUtf8(program.readAllStandardOutput()).contains(QStringLiteral("已导出 3 章")));
    QVERIFY(!zipEntry(out, "OEBPS/nav.xhtml").isEmpty());

    QString sink;
    QTextStream o(&sink), e(&sink);
    QCOMPARE(ExportCli::run(book.dir.books(), QStringLiteral("长夜"), QStringLiteral("pdf"), out, o, e),
             int(ExportCli::Usage));
    QCOMPARE(ExportCli::run(book.dir.books(), QStringLiteral("长夜/第一卷 起"), QStringLiteral("txt"),
                            book.tmp.filePath(QStringLiteral("v.txt")), o, e),
             int(ExportCli::Done));
    QCOMPARE(ExportCli::run(book.dir.books(), QStringLiteral("无书"), QStringLiteral("txt"), out, o, e),
             int(ExportCli::Failed));
}

QTEST_MAIN(TestBookExport)
#include "test_book_export.moc"
