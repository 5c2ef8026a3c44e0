/*
 * Exports a fixture book of two volumes and three chapters (one rich, one full of XML-special,
 * control and supplementary characters) through BookExport::run, the program's command line and
 * the export dialog, and checks the files written. TXT output is compared whole against
 * kWholeBook. EPUB entries are read back with libzip, and the package is validated by epubcheck
 * run under java. runProgram starts the built program with no display or offscreen, under a time
 * limit, so these cases also prove that the command line answers on the terminal instead of
 * waiting on a window. Exit codes and messages are checked, as is the rule that a refused or
 * failed run creates neither the output nor a missing --data folder.
 */
#include "book_fixture.h"

#include "platform/gbk_text.h"
#include "platform/scripted_prompter.h"
#include "platform/system_error_text.h"
#include "publish/book_export.h"
#include "publish/epub_book.h"
#include "publish/export_cli.h"
#include "publish/export_dialog.h"
#include "publish/publish_commands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimeZone>
#include <cerrno>

#include <zip.h>

using namespace yz;
using namespace yz::publish;

namespace {

// Returns the named entry's bytes, sized from zip_stat. An archive that won't open or a missing
// entry gives an empty array, which the cases read as "not there".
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
    // Chapter 1 is plain text with ideographic spaces, a blank line and trailing spaces, all kept
    // in kWholeBook. Chapter 2 is rich, and its title holds '<', '>' and '&'. Chapter 3 holds
    // U+20000, the control character U+0001, and '<', '&' and '"'.
    Book() {
        chapter(QStringLiteral("长夜"), QStringLiteral("第一卷 起"), QStringLiteral("第1章 初雪"),
                QStringLiteral("　　雪落下来。\n\n　　他推开门。  "));
        chapter(QStringLiteral("长夜"), QStringLiteral("第一卷 起"), QStringLiteral("第2章 <夜> & 灯"),
                QStringLiteral("<p>灯下<b>有人</b>。</p><p>“谁？”</p>"), true);
        chapter(QStringLiteral("长夜"), QStringLiteral("第二卷 承"), QStringLiteral("第3章"),
                QStringLiteral("生僻字𠀀与符号\u0001和 a<b & \"c\"。"));
    }
    // Chapter 4 is encrypted with "pw", the password protectedChapters passes to get it exported.
    void addProtected() {
        chapter(QStringLiteral("长夜"), QStringLiteral("第二卷 承"), QStringLiteral("第4章 密"),
                QStringLiteral("只有作者能看。"), false, QStringLiteral("pw"));
    }
    // Fills a Request for the whole book, or for one volume when volume is set. The modified time
    // is fixed, so the output does not depend on the clock.
    BookExport::Result exportAs(BookExport::Format format, const QString& out, const QString& volume = {},
                                const QString& password = {}, const QString& author = {}) const {
        BookExport::Request r;
        r.booksFolder = dir.books();
        r.book = QStringLiteral("长夜");
        r.volume = volume;
        r.format = format;
        r.outPath = out;
        r.password = password;
        r.author = author;
        r.modified = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
        return BookExport::run(r);
    }
};

// The whole-book TXT: CRLF line ends, and the title on the first line. Each volume heading has two
// blank lines before it; each chapter heading has two before and one after. Rich paragraphs lose
// their tags and are joined by single line ends. Chapter 1's blank line and trailing spaces stay,
// and chapter 3's U+0001 is kept here, though the EPUB drops it.
const QString kWholeBook = QStringLiteral("长夜\r\n"
                                          "\r\n\r\n第一卷 起\r\n"
                                          "\r\n\r\n第1章 初雪\r\n\r\n"
                                          "　　雪落下来。\r\n\r\n　　他推开门。  "
                                          "\r\n\r\n第2章 <夜> & 灯\r\n\r\n"
                                          "灯下有人。\r\n“谁？”"
                                          "\r\n\r\n第二卷 承\r\n"
                                          "\r\n\r\n第3章\r\n\r\n"
                                          "生僻字𠀀与符号\u0001和 a<b & \"c\"。\r\n");

// finished is false when the program had to be killed. exitCode stays -1 for a crash or a kill, so
// it never matches an expected 0, 1 or 2.
struct Run {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// The real program, as a script starts it: no display at all (and Qt told
// nothing), or offscreen, where a window would wait forever for a click.
Run runProgram(const QStringList& arguments, bool offscreen) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM gone, the child has no display to open
    // unless offscreen is chosen below.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    // YANZHOU_PROGRAM must be defined by the build as a string literal with the program's path.
    program.start(QStringLiteral(YANZHOU_PROGRAM), arguments);
    Run run;
    // Generous: a slow machine is no failure; a program that waits for a
    // click on a box nobody sees never ends at all.
    run.finished = program.waitForFinished(120000);
    // Kill and wait, so the hung process is gone before its output is read and the QProcess is
    // destroyed.
    if (!run.finished) {
        program.kill();
        program.waitForFinished();
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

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
    void commandLineMistakesAnswerOnTheTerminal_data();
    void commandLineMistakesAnswerOnTheTerminal();
    void formatFromTheFileName_data();
    void formatFromTheFileName();
    void penNameIsTheAuthor();
    void exportDialogRemembersThePenName();
};

void TestBookExport::txtReadsBackAsTheBook_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("UTF-8") << int(BookExport::Format::TxtUtf8);
    QTest::newRow("GBK") << int(BookExport::Format::TxtGbk);
}

// Both encodings must decode to the same kWholeBook. For GBK, finding the GBK bytes of 雪 proves
// the file is not UTF-8.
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

// With a volume given, the title line becomes "book volume" and only that volume's one chapter is
// exported.
void TestBookExport::oneVolume() {
    Book book;
    const QString out = book.tmp.filePath(QStringLiteral("卷二.txt"));
    const BookExport::Result r = book.exportAs(BookExport::Format::TxtUtf8, out, QStringLiteral("第二卷 承"));
    QVERIFY2(r.complete(), qPrintable(r.error));
    QCOMPARE(r.chapters, 1);
    QVERIFY(QString::fromUtf8(BookFixture::bytesOf(out))
                .startsWith(QStringLiteral("长夜 第二卷 承\r\n\r\n\r\n第二卷 承\r\n\r\n\r\n第3章\r\n")));
}

// Without the password the export still succeeds (ok) but is not complete, names the left-out
// chapter as "volume/chapter", and holds none of its text. With "pw" it is included.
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

// In nav.xhtml, chapter 1 must come before chapter 2, whose title is XML-escaped, and the second
// volume's span comes after both. In c0003.xhtml the special characters are escaped and U+0001 is
// gone.
void TestBookExport::epubPassesEpubcheck() {
    Book book;
    const QString out = book.tmp.filePath(QStringLiteral("长夜.epub"));
    const BookExport::Result r =
        book.exportAs(BookExport::Format::Epub, out, {}, {}, QStringLiteral("青衫客"));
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
    // A missing epubcheck fails the case; it is not skipped.
    QVERIFY2(QFileInfo::exists(jar) && !java.isEmpty(),
             "epubcheck is not installed (scripts/install-deps installs it)");
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(java, {QStringLiteral("-jar"), jar, out});
    QVERIFY(check.waitForFinished(180000));
    const QString report = QString::fromUtf8(check.readAll());
    // A nonzero exit or any "ERROR" in the merged report fails the case, and the report is
    // printed.
    QVERIFY2(check.exitCode() == 0, qPrintable(report));
    QVERIFY2(!report.contains(QLatin1String("ERROR")), qPrintable(report));
}

// An unknown book fails with a sentence naming it. A target inside a folder that doesn't exist
// fails with a Chinese sentence built from ENOENT, followed by the system's own text in
// parentheses.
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

// Here only DISPLAY and QT_QPA_PLATFORM are removed. The protected chapter is left out, so the
// exit code is Partial, standard error names the chapter and standard output reports 3 chapters.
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

    // Calls ExportCli::run in process, with both streams writing into one string. The format "pdf"
    // gives Usage, "book/volume" exports that volume (Done), and an unknown book gives Failed.
    QString sink;
    QTextStream o(&sink), e(&sink);
    QCOMPARE(ExportCli::run(book.dir.books(), QStringLiteral("长夜"), QStringLiteral("pdf"), out, {}, o, e),
             int(ExportCli::Usage));
    QCOMPARE(ExportCli::run(book.dir.books(), QStringLiteral("长夜/第一卷 起"), QStringLiteral("txt"),
                            book.tmp.filePath(QStringLiteral("v.txt")), {}, o, e),
             int(ExportCli::Done));
    QCOMPARE(ExportCli::run(book.dir.books(), QStringLiteral("无书"), QStringLiteral("txt"),
                            book.tmp.filePath(QStringLiteral("w.txt")), {}, o, e),
             int(ExportCli::Failed));
}

// A wrong option is said on standard error with the way to --help, exit 2,
// and no window: without a display a window would abort the program,
// offscreen it would wait for a click forever. A --data folder that does not
// exist is made by none of these, nor by an export that fails.
void TestBookExport::commandLineMistakesAnswerOnTheTerminal_data() {
    // Exit 2 is a usage mistake, 1 a failed export, 0 for --help and --version. The first three
    // rows are refused while parsing, before any data folder is used.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard error, or on standard output for 0
    // "@" stands for a --data folder that does not exist.
    const QStringList noData{QStringLiteral("--data"), QStringLiteral("@")};
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "不认识的选项：--bogus";
    QTest::newRow("--export without its book") << QStringList{"--export"} << 2 << "--export 后面要跟一个值";
    QTest::newRow("--export followed by another option")
        << QStringList{"--export", "--out", "x.txt"} << 2 << "--export 后面要跟一个值";
    QTest::newRow("--author without --export")
        << noData + QStringList{"--author", "青衫"} << 2 << "只和 --export 一起用";
    QTest::newRow("--help") << noData + QStringList{"--help"} << 0 << "用法：yanzhou";
    QTest::newRow("--version") << noData + QStringList{"--version"} << 0 << "砚舟 ";
    QTest::newRow("export from a folder that is not there")
        << noData + QStringList{"--export", "长夜", "--out", "@.txt"} << 1 << "长夜";
    QTest::newRow("export to a name of no format")
        << noData + QStringList{"--export", "长夜", "--out", "@.doc"} << 2 << "--format";
}

void TestBookExport::commandLineMistakesAnswerOnTheTerminal() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QTemporaryDir tmp;
    const QString missing = tmp.filePath(QStringLiteral("没有的文件夹"));
    // Replaces '@' inside each word, so "@.txt" becomes a file next to the missing folder, checked
    // below as well.
    for (QString& word : arguments)
        word.replace(QLatin1Char('@'), missing);
    // Each row runs once with no display and once offscreen. Neither run may hang, and the message
    // goes to standard error, or to standard output for exit 0.
    for (const bool offscreen : {false, true}) {
        const Run run = runProgram(arguments, offscreen);
        QVERIFY2(run.finished, offscreen ? "hangs offscreen" : "hangs without a display");
        QCOMPARE(run.exitCode, exitCode);
        const QString text = exitCode == 0 ? run.out : run.err;
        QVERIFY2(text.contains(said), qPrintable(run.err));
        if (exitCode == 2)
            QVERIFY2(run.err.contains(QStringLiteral("yanzhou --help")), qPrintable(run.err));
        QVERIFY2(!QFileInfo::exists(missing), "the --data folder was made");
        QVERIFY(!QFileInfo::exists(missing + QStringLiteral(".txt")));
    }
}

// Without --format the file name's extension says; a format the extension
// contradicts is refused before anything is written.
void TestBookExport::formatFromTheFileName_data() {
    // "PK" opens every zip file and so every EPUB. The upper-case ".TXT" still picks TXT. An
    // extension that contradicts --format, or no extension and no format, gives exit 2. An
    // unrelated extension with a format given is accepted.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("startsWith"); // of the file written
    QTest::newRow("epub from .epub") << QString() << "书.epub" << 0 << QByteArray("PK");
    QTest::newRow("txt from .TXT") << QString() << "书.TXT" << 0 << QByteArray("长夜");
    QTest::newRow("gbk into .txt") << "gbk"
                                   << "书.txt" << 0 << GbkText::encode(QStringLiteral("长夜"));
    QTest::newRow("epub into .txt") << "epub"
                                    << "书.txt" << 2 << QByteArray();
    QTest::newRow("txt into .epub") << "txt"
                                    << "书.epub" << 2 << QByteArray();
    QTest::newRow("gbk into .epub") << "gbk"
                                    << "书.epub" << 2 << QByteArray();
    QTest::newRow("no extension, no format") << QString() << "书" << 2 << QByteArray();
    QTest::newRow("another extension, format given") << "txt"
                                                     << "书.text" << 0 << QByteArray("长夜");
}

// On success only the start of the file is checked. On refusal, no file may exist, and standard
// error must point to --help and say either that the name and format disagree or that no format
// can be told.
void TestBookExport::formatFromTheFileName() {
    QFETCH(QString, format);
    QFETCH(QString, name);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, startsWith);
    Book book;
    const QString out = book.tmp.filePath(name);
    QStringList arguments{QStringLiteral("--data"), book.tmp.path(),         QStringLiteral("--export"),
                          QStringLiteral("长夜"),   QStringLiteral("--out"), out};
    if (!format.isEmpty())
        arguments << QStringLiteral("--format") << format;
    const Run run = runProgram(arguments, false);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        QVERIFY(BookFixture::bytesOf(out).startsWith(startsWith));
        return;
    }
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY2(run.err.contains(QStringLiteral("yanzhou --help")) &&
                 (run.err.contains(QStringLiteral("不符")) || run.err.contains(QStringLiteral("看不出"))),
             qPrintable(run.err));
}

// The pen name is the book's creator in the EPUB's package document and the
// line under the title of a TXT.
void TestBookExport::penNameIsTheAuthor() {
    // The '<' and '>' in the pen name must be escaped inside dc:creator, with a role meta refining
    // "#author".
    Book book;
    const QString out = book.tmp.filePath(QStringLiteral("长夜.epub"));
    const Run run = runProgram({QStringLiteral("--data"), book.tmp.path(), QStringLiteral("--export"),
                                QStringLiteral("长夜"), QStringLiteral("--out"), out,
                                QStringLiteral("--author"), QStringLiteral("青衫<客>")},
                               false);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QString opf = QString::fromUtf8(zipEntry(out, "OEBPS/content.opf"));
    QVERIFY2(opf.contains(QStringLiteral("<dc:creator id=\"author\">青衫&lt;客&gt;</dc:creator>")),
             qPrintable(opf));
    QVERIFY(opf.contains(
        QStringLiteral("<meta refines=\"#author\" property=\"role\" scheme=\"marc:relators\">aut</meta>")));

    // No pen name, no creator: an empty one would be an author called "".
    BookExport::Result r = book.exportAs(BookExport::Format::Epub, out);
    QVERIFY(r.complete());
    QVERIFY(!QString::fromUtf8(zipEntry(out, "OEBPS/content.opf")).contains(QStringLiteral("dc:creator")));

    // This Request leaves format at its default, which here writes UTF-8 TXT. The author line
    // follows the title, before the two blank lines ahead of the first volume.
    BookExport::Request request;
    request.booksFolder = book.dir.books();
    request.book = QStringLiteral("长夜");
    request.author = QStringLiteral("青衫客");
    request.outPath = book.tmp.filePath(QStringLiteral("长夜.txt"));
    QVERIFY(BookExport::run(request).complete());
    QVERIFY(QString::fromUtf8(BookFixture::bytesOf(request.outPath))
                .startsWith(QStringLiteral("长夜\r\n作者：青衫客\r\n\r\n\r\n第一卷 起")));
}

// The export dialog asks for the pen name, puts it into the book and offers
// it again next time, also after a restart (it is kept in the data folder).
void TestBookExport::exportDialogRemembersThePenName() {
    // The first PublishCommands lives in its own scope and is destroyed before the second is
    // built, as across a restart. The pen name typed with spaces around it must come out trimmed,
    // both in the EPUB and when offered again.
    Book book;
    ScriptedPrompter prompter;
    PublishCommands::Host host;
    host.booksFolder = book.dir.books();
    host.prompter = &prompter;
    host.penNameFile = book.dir.inData(QStringLiteral("设置/笔名.txt"));
    const QString out = book.tmp.filePath(QStringLiteral("长夜.epub"));
    {
        PublishCommands commands(host);
        commands.exportBook();
        ExportDialog* dialog = commands.exportDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->penNameBox()->text(), QString());
        dialog->formatBox()->setCurrentIndex(dialog->formatBox()->findData(int(BookExport::Format::Epub)));
        dialog->penNameBox()->setText(QStringLiteral(" 青衫客 "));
        // Queued before accept(), so the save-file question the dialog raises gets this path.
        prompter.queueFile(out);
        dialog->accept();
        QVERIFY(QString::fromUtf8(zipEntry(out, "OEBPS/content.opf"))
                    .contains(QStringLiteral("<dc:creator id=\"author\">青衫客</dc:creator>")));
    }
    PublishCommands again(host);
    again.exportBook();
    QCOMPARE(again.exportDialog()->penNameBox()->text(), QStringLiteral("青衫客"));

    // A file name typed against the format is refused, not written.
    prompter.queueFile(book.tmp.filePath(QStringLiteral("长夜.txt")));
    QVERIFY(!again.runExport(QStringLiteral("长夜"), QString(), BookExport::Format::Epub));
    QVERIFY(!QFileInfo::exists(book.tmp.filePath(QStringLiteral("长夜.txt"))));
    QVERIFY(prompter.messageTexts().last().contains(QStringLiteral("扩展名与所选的格式不符")));
}

QTEST_MAIN(TestBookExport)
#include "test_book_export.moc"
