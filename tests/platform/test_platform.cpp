/*
 * Exercises the platform layer one test slot at a time: data-folder paths, atomic writes and their
 * failures, the Chinese wording of system errors, where a file dialog may start, the choice of the
 * desktop trash, GBK text, reading and writing numbers, file attributes, the scripted prompter,
 * file-filter conversion and the connectivity probe. Each slot builds its own temporary folder or
 * input, so slots share no state. Slots that change environment variables, the C locale or the
 * trash's disk lookup restore the old values through a scope guard, which also runs when the slot
 * skips. Each data-driven slot takes its rows from the matching _data slot, which Qt Test runs
 * first.
 */
#include "platform/atomic_file.h"
#include "platform/connectivity.h"
#include "platform/data_dir.h"
#include "platform/dialog_prompter.h"
#include "platform/file_attributes.h"
#include "platform/file_dialog_start.h"
#include "platform/gbk_text.h"
#include "platform/number_text.h"
#include "platform/prompter.h"
#include "platform/scripted_prompter.h"
#include "platform/system_error_text.h"
#include "platform/trash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>

using namespace yz;

// Qt Test runs each private slot as one test case, in declaration order, and feeds each *_data
// slot's rows to the slot of the same name.
class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dataDirPaths() {
        // The trailing slash of the given folder is not doubled: root adds 砚舟 with a single
        // separator, and books and the tally file sit directly under root.
        const DataDir dir(QStringLiteral("/run/dir/"));
        QCOMPARE(dir.root(), QStringLiteral("/run/dir/砚舟"));
        QCOMPARE(dir.books(), QStringLiteral("/run/dir/砚舟/书籍"));
        QCOMPARE(dir.tallyFile(), QStringLiteral("/run/dir/砚舟/字配.ini"));
        // Joining an empty name keeps a trailing separator instead of returning the bare books
        // path.
        QCOMPARE(DataDir::join(dir.books(), QString()), QStringLiteral("/run/dir/砚舟/书籍/"));
    }

    // Only the bare folder path counts as existing; the same folder written with a trailing '/'
    // does not, and neither do the empty string or a missing entry.
    void pathEndingInSeparatorNeverExists() {
        QTemporaryDir tmp;
        QVERIFY(DataDir::exists(tmp.path()));
        QVERIFY(!DataDir::exists(tmp.path() + QLatin1Char('/')));
        QVERIFY(!DataDir::exists(QString()));
        QVERIFY(!DataDir::exists(tmp.filePath(QStringLiteral("missing"))));
    }

    void atomicWriteReplacesWholeFileAndReportsFailure() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.txt"));
        QVERIFY(AtomicFile::write(path, "first version, longer"));
        // The second text is shorter than the first, so reading back exactly "second" shows that
        // no tail of the longer first version survived.
        QVERIFY(AtomicFile::write(path, "second"));
        QByteArray bytes;
        QVERIFY(AtomicFile::read(path, &bytes));
        QCOMPARE(bytes, QByteArray("second"));

        QString error;
        // A write whose parent folders are missing must fail and fill the error text.
        QVERIFY(!AtomicFile::write(tmp.filePath(QStringLiteral("no/such/folder/a.txt")), "x", &error));
        QVERIFY(!error.isEmpty());
        // A folder's own path must be refused as well; the error pointer is reused, so only the
        // return value is checked here.
        QVERIFY(!AtomicFile::write(tmp.path(), "x", &error)); // a folder is not a file

        // No temporary files are left behind in the folder.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
    }

    void atomicWriteRefusesReadOnlyFolder() {
        // Root ignores folder permissions, so under user id 0 the slot is skipped instead of
        // reporting a false failure.
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders; test_platform_as_user runs this as an ordinary user");
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.txt"));
        QVERIFY(AtomicFile::write(path, "old"));
        // With the owner's write bit taken from the folder, nothing new can be created in it, and
        // the test expects the write to fail and leave "old" in place.
        QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!AtomicFile::write(path, "new"));
        // Write permission is given back before reading, and so that QTemporaryDir can delete the
        // folder's contents when it is destroyed.
        QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QByteArray bytes;
        QVERIFY(AtomicFile::read(path, &bytes));
        QCOMPARE(bytes, QByteArray("old"));
    }

    void createEmptyNeverEmptiesExistingFile() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("t.ini"));
        QVERIFY(AtomicFile::createEmptyIfMissing(path));
        QCOMPARE(QFileInfo(path).size(), 0);
        QVERIFY(AtomicFile::write(path, "1234"));
        // On an existing file the call still reports success but leaves its four bytes alone; on a
        // folder path it fails.
        QVERIFY(AtomicFile::createEmptyIfMissing(path));
        QCOMPARE(QFileInfo(path).size(), 4);
        QVERIFY(!AtomicFile::createEmptyIfMissing(tmp.path()));
    }

    // Every error number an author can meet is said in Chinese; the system's
    // own words (English from Qt, the session's language from the C library)
    // follow only as a detail.
    void systemErrorsAreToldInChinese_data() {
        // Each row pairs an errno with a fragment the Chinese sentence must contain; EACCES and
        // EPERM share one wording, as do EMFILE and ENFILE.
        QTest::addColumn<int>("errnoValue");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("ENOENT") << ENOENT << QStringLiteral("找不到");
        QTest::newRow("EACCES") << EACCES << QStringLiteral("没有权限");
        QTest::newRow("EPERM") << EPERM << QStringLiteral("没有权限");
        QTest::newRow("EROFS") << EROFS << QStringLiteral("只读");
        QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("磁盘空间已满");
        QTest::newRow("EDQUOT") << EDQUOT << QStringLiteral("配额");
        QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << QStringLiteral("太长");
        QTest::newRow("EEXIST") << EEXIST << QStringLiteral("已经存在");
        QTest::newRow("ENOTDIR") << ENOTDIR << QStringLiteral("不是文件夹");
        QTest::newRow("EISDIR") << EISDIR << QStringLiteral("是一个文件夹");
        QTest::newRow("ENOTEMPTY") << ENOTEMPTY << QStringLiteral("不是空的");
        QTest::newRow("EIO") << EIO << QStringLiteral("读写磁盘时出错");
        QTest::newRow("EBUSY") << EBUSY << QStringLiteral("占用");
        QTest::newRow("EXDEV") << EXDEV << QStringLiteral("两个磁盘之间");
        QTest::newRow("EMFILE") << EMFILE << QStringLiteral("打开的文件太多");
        QTest::newRow("ENFILE") << ENFILE << QStringLiteral("打开的文件太多");
        QTest::newRow("EFBIG") << EFBIG << QStringLiteral("文件太大");
        QTest::newRow("EINVAL") << EINVAL << QStringLiteral("无效");
        QTest::newRow("ELOOP") << ELOOP << QStringLiteral("链接太多");
        QTest::newRow("ENOMEM") << ENOMEM << QStringLiteral("内存不足");
        QTest::newRow("ENODEV") << ENODEV << QStringLiteral("设备不存在");
        QTest::newRow("ESTALE") << ESTALE << QStringLiteral("网络磁盘");
        QTest::newRow("ETIMEDOUT") << ETIMEDOUT << QStringLiteral("超时");
        QTest::newRow("ENOTSUP") << ENOTSUP << QStringLiteral("不支持");
        // A number with no wording of its own is named by that number inside the sentence.
        QTest::newRow("unknown") << 133 << QStringLiteral("错误号 133");
    }
    void systemErrorsAreToldInChinese() {
        QFETCH(int, errnoValue);
        QFETCH(QString, sentence);
        // sentence gives only the Chinese wording; the loop below rejects any code unit from 'A'
        // to 'z', which also bars the brackets, caret, underscore and backquote that lie between
        // the two letter ranges.
        const QString said = SystemErrorText::sentence(errnoValue);
        QVERIFY2(said.contains(sentence), qPrintable(said));
        // Chinese through and through: no letter of the system's words.
        for (QChar c : said)
            QVERIFY2(c.unicode() < 'A' || c.unicode() > 'z', qPrintable(said));

        // strerror gives the C library's words in the current locale; describe must begin with the
        // Chinese sentence and end with those words inside the 系统信息 bracket.
        const QString system = QString::fromLocal8Bit(std::strerror(errnoValue));
        const QString told = SystemErrorText::describe(errnoValue, system);
        QVERIFY(told.startsWith(said));
        QVERIFY(told.endsWith(QStringLiteral("（系统信息：%1）").arg(system)));

        // Known by its words alone, as QFileDevice::errorString() gives them.
        const QString qtWords = SystemErrorText::systemWords(errnoValue);
        // systemWords gives Qt's wording for the number and errnoOf maps that wording back, so
        // fromText can rebuild the same describe output from the text alone.
        QCOMPARE(SystemErrorText::errnoOf(qtWords), errnoValue);
        QCOMPARE(SystemErrorText::fromText(qtWords), SystemErrorText::describe(errnoValue, qtWords));
        // ofErrno reads the global errno, so errno is set just before the call; its detail uses
        // Qt's words, while of(std::error_code) carries the C library's words.
        errno = errnoValue;
        QCOMPARE(SystemErrorText::ofErrno(), SystemErrorText::describe(errnoValue, qtWords));
        QCOMPARE(SystemErrorText::of(std::error_code(errnoValue, std::generic_category())),
                 SystemErrorText::describe(errnoValue, system));
    }

    void ownTextsPassUnchanged() {
        const QString own = QStringLiteral("“/a/b”是一个文件夹");
        // Text that names no known system error comes back as given, even with an errno hint, and
        // an empty text stays empty.
        QCOMPARE(SystemErrorText::fromText(own), own);
        QCOMPARE(SystemErrorText::fromText(own, EACCES), own);
        QCOMPARE(SystemErrorText::fromText(QString()), QString());
        // The English words Qt uses for a few errors whatever the session,
        // and the C library's own for the same errors.
        QCOMPARE(SystemErrorText::errnoOf(QStringLiteral("No such file or directory")), ENOENT);
        QCOMPARE(SystemErrorText::errnoOf(QStringLiteral("Permission denied")), EACCES);
        QCOMPARE(SystemErrorText::errnoOf(QStringLiteral("No space left on device")), ENOSPC);
    }

    // A real refusal of the system under a German session: the author reads
    // Chinese, the German words only as a detail.
    void writeFailuresUnderGermanSessionAreChinese() {
        // The old LANGUAGE value and locale are saved first so the guard can restore them; if
        // de_DE.UTF-8 cannot be set, C.UTF-8 is tried, and the check below catches the English
        // words it gives.
        const QByteArray oldLanguage = qgetenv("LANGUAGE");
        const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
        qputenv("LANGUAGE", "de");
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            std::setlocale(LC_ALL, "C.UTF-8");
        const auto restore = qScopeGuard([&] {
            qputenv("LANGUAGE", oldLanguage);
            std::setlocale(LC_ALL, oldLocale.c_str());
        });
        // If strerror still gives English words, no German detail can be seen, so the slot is
        // skipped; the guard restores the environment on that early return too.
        const QString germanNotDir = QString::fromLocal8Bit(std::strerror(ENOTDIR));
        if (germanNotDir == QLatin1String("Not a directory"))
            QSKIP("the C library has no German messages here");

        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("章.ewd"));
        // A real file is made so that a path beneath it fails with ENOTDIR rather than ENOENT.
        QVERIFY(AtomicFile::write(file, "x"));
        struct Case {
            QString path;
            QString sentence;
            QString detail;
        };
        QList<Case> cases{
            // A file where a folder should be: the C library's (German) words.
            {file + QStringLiteral("/新.ewd"), SystemErrorText::sentence(ENOTDIR), germanNotDir},
            // A folder that is not there: Qt's English words.
            {tmp.filePath(QStringLiteral("没有/新.ewd")), SystemErrorText::sentence(ENOENT),
             QStringLiteral("No such file or directory")},
        };
        // A read-only folder refuses all but root; sysfs refuses root too.
        if (geteuid() != 0) {
            // A subfolder with only the owner's read and search bits refuses new entries with
            // EACCES, and the detail is expected in Qt's English words.
            const QString locked = tmp.filePath(QStringLiteral("只读"));
            QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("只读")));
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
            cases.append({locked + QStringLiteral("/新.ewd"), SystemErrorText::sentence(EACCES),
                          QStringLiteral("Permission denied")});
        } else if (QFileInfo(QStringLiteral("/sys/kernel")).isDir()) {
            // Under root the sysfs kernel folder stands in, if it exists; with neither, only the
            // first two cases run.
            cases.append({QStringLiteral("/sys/kernel/砚舟.ewd"), SystemErrorText::sentence(EACCES),
                          QStringLiteral("Permission denied")});
        }
        // Every failing write must put the Chinese sentence first and the system's own words last.
        for (const Case& c : cases) {
            QString error;
            QVERIFY(!AtomicFile::write(c.path, "new", &error));
            QVERIFY2(error.startsWith(c.sentence), qPrintable(error));
            QVERIFY2(error.endsWith(QStringLiteral("（系统信息：%1）").arg(c.detail)), qPrintable(error));
        }
        QString error;
        QByteArray bytes;
        // A missing file on read, and an empty file asked for beneath a regular file, give the
        // same Chinese openings as the writes.
        QVERIFY(!AtomicFile::read(tmp.filePath(QStringLiteral("没有.ewd")), &bytes, &error));
        QVERIFY2(error.startsWith(SystemErrorText::sentence(ENOENT)), qPrintable(error));
        QVERIFY(!AtomicFile::createEmptyIfMissing(file + QStringLiteral("/新.ewd"), &error));
        QVERIFY2(error.startsWith(SystemErrorText::sentence(ENOTDIR)), qPrintable(error));
    }

    // A file dialog never opens in a file system of the kernel's: it reads
    // the entries there to guess their types, and /proc/kmsg never answers.
    void fileDialogStartsInARealFolder_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("directory");
        // An '@' in a row stands for the temporary folder and is replaced before use; fallback
        // rows expect the dialog to start in the data folder.
        QTest::addColumn<QString>("offeredName"); // "" keeps the request's
        QTest::addColumn<bool>("fallback");       // opens in the data folder
        QTest::newRow("failed write into /proc") << "/proc/x.png" << QString() << "x.png" << true;
        QTest::newRow("/proc itself") << QString() << "/proc" << QString() << true;
        QTest::newRow("/sys") << "/sys/kernel/a.bmp" << QString() << "a.bmp" << true;
        QTest::newRow("/dev") << "/dev/null" << QString() << "null" << true;
        QTest::newRow("/dev/shm") << "/dev/shm/a.ewd" << QString() << "a.ewd" << true;
        // The dotted path leads into /proc, so the check must resolve the path rather than compare
        // its spelling.
        QTest::newRow("spelled around") << "/tmp/../proc/self/x.ewd" << QString() << "x.ewd" << true;
        QTest::newRow("folder gone") << "/no/such/folder/a.ewd" << QString() << "a.ewd" << true;
        QTest::newRow("nothing remembered") << QString() << QString() << QString() << true;
        QTest::newRow("bare name") << "a.ewd" << QString() << QString() << true;
        QTest::newRow("real folder kept") << "@/a.png" << QString() << QString() << false;
        QTest::newRow("real directory kept") << "b.png"
                                             << "@" << QString() << false;
    }
    void fileDialogStartsInARealFolder() {
        QFETCH(QString, fileName);
        QFETCH(QString, directory);
        QFETCH(QString, offeredName);
        QFETCH(bool, fallback);
        QTemporaryDir tmp;
        const QString data = tmp.filePath(QStringLiteral("砚舟"));
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("砚舟")));
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("procfs")));
        // Swapping '@' for the temporary path lets a row name a real folder without knowing its
        // path in advance.
        fileName.replace(QLatin1Char('@'), tmp.path());
        directory.replace(QLatin1Char('@'), tmp.path());

        FileDialogRequest request;
        request.fileName = fileName;
        request.directory = directory;
        request.title = QStringLiteral("另存为");
        // safe keeps the title, offers the row's offeredName or else the unchanged fileName, and
        // in fallback rows replaces the directory with the data folder.
        const FileDialogRequest safe = FileDialogStart::safe(request, data);
        QCOMPARE(safe.title, request.title);
        QCOMPARE(safe.fileName, offeredName.isEmpty() ? fileName : offeredName);
        if (fallback)
            QCOMPARE(safe.directory, data);
        else if (!directory.isEmpty())
            QCOMPARE(safe.directory, directory);
        // The folder the dialog would open is the name's own folder when the name holds a '/',
        // else the chosen directory; for "real folder kept", @/a.png gives the temporary folder,
        // which must be a real folder outside any pseudo file system.
        const QString folder = safe.fileName.contains(QLatin1Char('/'))
                                   ? QFileInfo(safe.fileName).absolutePath()
                                   : safe.directory;
        QVERIFY(!FileDialogStart::isPseudo(folder));
        QVERIFY(QFileInfo(folder).isDir());

        // No data folder: the home folder.
        if (fallback)
            QCOMPARE(FileDialogStart::safe(request, QString()).directory, QDir::homePath());
    }

    // The dialog itself, as the program shows it: after a failed write into
    // a kernel file system it opens in the data folder, offering the name.
    void fileDialogOfThePromptOpensInTheDataFolder() {
        QTemporaryDir tmp;
        const QString data = tmp.filePath(QStringLiteral("砚舟"));
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("砚舟")));
        // /dev/shm: a pseudo file system's folder that is harmless to list
        // should the dialog open there after all.
        const QString failed = QFileInfo(QStringLiteral("/dev/shm")).isDir()
                                   ? QStringLiteral("/dev/shm/x.png")
                                   : QStringLiteral("/sys/kernel/x.png");
        DialogPrompter prompter;
        // The dialog is expected to open in the folder given here once the requested name lies in
        // a pseudo file system.
        prompter.setStartFolder(data);
        QString opened;
        QString offered;
        // A zero-delay timer fires once chooseFile's modal dialog is running its own event loop,
        // so it can read the dialog's folder and offered file and then reject it; if no modal file
        // dialog is active it does nothing and the comparisons below fail.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = dialog->directory().absolutePath();
            offered = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        FileDialogRequest request;
        request.kind = FileDialogRequest::Kind::Save;
        request.filter = QStringLiteral("BMP文件|*.bmp");
        request.fileName = failed;
        // Rejecting the dialog makes chooseFile return no file.
        QVERIFY(!prompter.chooseFile(request));
        QCOMPARE(opened, data);
        // The offered file is the failed name x.png placed in the data folder, not left in
        // /dev/shm or /sys/kernel.
        QCOMPARE(offered, QDir(data).filePath(QStringLiteral("x.png")));
    }

    void pseudoFileSystemsAreKnownThroughLinks() {
        QTemporaryDir tmp;
        const QString link = tmp.filePath(QStringLiteral("进程"));
        // The link is judged by where it leads, so the link and paths below it count as pseudo,
        // while /procfs and /device, which only begin like /proc and /dev, do not.
        QVERIFY(QFile::link(QStringLiteral("/proc/self"), link));
        QVERIFY(FileDialogStart::isPseudo(link));
        QVERIFY(FileDialogStart::isPseudo(link + QStringLiteral("/fd")));
        QVERIFY(!FileDialogStart::isPseudo(tmp.path()));
        QVERIFY(!FileDialogStart::isPseudo(QDir::homePath()));
        QVERIFY(!FileDialogStart::isPseudo(QStringLiteral("/procfs/a.ewd")));
        QVERIFY(!FileDialogStart::isPseudo(QStringLiteral("/device")));
    }

    // The desktop's trash takes a deletion only where it is found again:
    // the entry, the trash and the home folder on one disk the machine can
    // name (the desktop sends whatever lies off the home folder's disk to a
    // trash at the top of that disk). Elsewhere, and in a chroot whose
    // mounts do not say, our own 回收站 takes it.
    void systemTrashOnlyWhereItIsFoundAgain_data() {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<bool>("disksKnown");
        QTest::addColumn<bool>("usable");
        // home and dataHome are relative to the temporary folder; the fake disk lookup calls any
        // path under 移动盘 "usb" and all others "disk", so a row with 移动盘 in only one of the two
        // puts them on different disks.
        QTest::newRow("one disk") << "家"
                                  << "家/.local/share" << true << true;
        QTest::newRow("disks unknown (chroot)") << "家"
                                                << "家/.local/share" << false << false;
        QTest::newRow("trash on another disk") << "家"
                                               << "移动盘/share" << true << false;
        QTest::newRow("home on another disk") << "移动盘/家"
                                              << "家/.local/share" << true << false;
    }
    void systemTrashOnlyWhereItIsFoundAgain() {
        QFETCH(QString, home);
        QFETCH(QString, dataHome);
        QFETCH(bool, disksKnown);
        QFETCH(bool, usable);
        QTemporaryDir tmp;
        // A trash with files and info subfolders is made under the data home, beside a home folder
        // and a book folder.
        const QString trash = tmp.filePath(dataHome + QStringLiteral("/Trash"));
        QVERIFY(QDir().mkpath(trash + QStringLiteral("/files")) &&
                QDir().mkpath(trash + QStringLiteral("/info")));
        QVERIFY(QDir().mkpath(tmp.filePath(home)) && QDir().mkpath(tmp.filePath(QStringLiteral("书籍/书"))));
        const QByteArray oldHome = qgetenv("HOME"), oldDataHome = qgetenv("XDG_DATA_HOME");
        // HOME and XDG_DATA_HOME are pointed into the temporary tree; the guard below puts the old
        // values back.
        qputenv("HOME", tmp.filePath(home).toUtf8());
        qputenv("XDG_DATA_HOME", tmp.filePath(dataHome).toUtf8());
        // With disks unknown, the lookup gives an empty name for every path, as inside a chroot,
        // and the system trash must then be refused.
        const Trash::DiskOf machine =
            disksKnown ? [](const QString& path) {
                return path.contains(QStringLiteral("/移动盘")) ? QStringLiteral("usb") : QStringLiteral("disk");
            }
                       : [](const QString&) { return QString(); };
        // setDiskOf returns the lookup it replaces, so the guard can reinstall it.
        const Trash::DiskOf old = Trash::setDiskOf(machine);
        const auto restore = qScopeGuard([&] {
            Trash::setDiskOf(old);
            qputenv("HOME", oldHome);
            qputenv("XDG_DATA_HOME", oldDataHome);
        });
        // For "one disk" every path is on "disk", so the trash path comes back; for "trash on
        // another disk" the trash is on "usb" and the home folder on "disk", so the result is
        // empty.
        QCOMPARE(Trash::usableSystemTrash(tmp.filePath(QStringLiteral("书籍/书"))),
                 usable ? trash : QString());
    }

    void gbkRoundTripAndStrictForm() {
        const QString text = QStringLiteral("你好，世界 abc 第1章……");
        // encode is checked against fixed bytes for two short strings and by a round trip for
        // mixed text.
        QCOMPARE(GbkText::encode(QStringLiteral("你好")), QByteArray("\xC4\xE3\xBA\xC3"));
        QCOMPARE(GbkText::encode(QStringLiteral("……")), QByteArray("\xA1\xAD\xA1\xAD"));
        QCOMPARE(GbkText::decode(GbkText::encode(text)), text);
        // An emoji is not GBK: GB18030 keeps it, the strict form has one '?'.
        const QString emoji = QStringLiteral("a\U0001F600b");
        // encode keeps the emoji, since the round trip restores it, while encodeStrictGbk writes
        // one '?' for it; text made only of GBK characters gives the same bytes either way.
        QCOMPARE(GbkText::decode(GbkText::encode(emoji)), emoji);
        QCOMPARE(GbkText::encodeStrictGbk(emoji), QByteArray("a?b"));
        QCOMPARE(GbkText::encodeStrictGbk(text), GbkText::encode(text));
    }

    void readWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        // readWhole skips leading blanks, including the ideographic space, and accepts full-width
        // digits; it stops at the first non-digit, so "8.5" gives 8 and "21万" gives 21. Text with
        // no digits gives 0, and an overlong number clamps to the qint64 maximum.
        QTest::newRow("plain") << "1234" << qint64(1234);
        QTest::newRow("blanks and sign") << "  -42abc" << qint64(-42);
        QTest::newRow("plus") << "+7" << qint64(7);
        QTest::newRow("full-width") << QStringLiteral("１０００") << qint64(1000);
        QTest::newRow("ideographic space") << QStringLiteral("\u3000１２") << qint64(12);
        QTest::newRow("letters") << "abc" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("decimal stops") << "8.5" << qint64(8);
        QTest::newRow("wan") << QStringLiteral("21万") << qint64(21);
        QTest::newRow("saturates") << "99999999999999999999999" << std::numeric_limits<qint64>::max();
        QTest::newRow("sign alone") << "-" << qint64(0);
    }
    void readWhole() {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(NumberText::readWhole(text), value);
    }

    void readReal_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // readReal accepts full-width digits and point, a leading or trailing dot and an exponent;
        // it drops a dangling 'e', so "2e" gives 2, and hex and "inf" give 0.
        QTest::newRow("decimal") << "150.7" << 150.7;
        QTest::newRow("full-width") << QStringLiteral("８．５") << 8.5;
        QTest::newRow("exponent") << "1e3x" << 1000.0;
        QTest::newRow("dangling exponent") << "2e" << 2.0;
        QTest::newRow("no hex") << "0x10" << 0.0;
        QTest::newRow("no inf") << "inf" << 0.0;
        QTest::newRow("leading dot") << ".5" << 0.5;
        QTest::newRow("text") << QStringLiteral("五") << 0.0;
        QTest::newRow("plus") << "+2.5e2" << 250.0;
        QTest::newRow("trailing dot") << "5." << 5.0;
        // -12e400 overflows to minus infinity, while 123e-500 and 0.0001e-320 fall below the
        // smallest double and give 0.
        QTest::newRow("too large") << "-12e400" << -std::numeric_limits<double>::infinity();
        QTest::newRow("too small") << "123e-500" << 0.0;
        QTest::newRow("too small, leading zeros") << "0.0001e-320" << 0.0;
    }
    void readReal() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(NumberText::readReal(text), value);
    }

    void writeNumbers() {
        QCOMPARE(NumberText::writeWhole(-1234), QStringLiteral("-1234"));
        QCOMPARE(NumberText::writeReal(86.415), QStringLiteral("86.415"));
        // 0.1 + 0.2 differs from 0.3 in its last binary digits, yet the expected text is "0.3", so
        // writeReal does not print every digit; 1e20 comes out in exponent form.
        QCOMPARE(NumberText::writeReal(0.1 + 0.2), QStringLiteral("0.3"));
        QCOMPARE(NumberText::writeReal(1e20), QStringLiteral("1e+20"));
    }

    void posixAttributes() {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkdir(QStringLiteral(".hidden"));
        AtomicFile::write(tmp.filePath(QStringLiteral("f.ewd")), "");
        // A dot-named folder counts as hidden and as a directory, and has no archive flag.
        const FileAttributes hidden = FileAttributes::of(tmp.filePath(QStringLiteral(".hidden")));
        QVERIFY(hidden.directory && hidden.hidden && !hidden.archive && !hidden.system);
        // A new regular file carries the archive flag and is not read-only until its owner's write
        // bit is removed.
        const FileAttributes file = FileAttributes::of(tmp.filePath(QStringLiteral("f.ewd")));
        QVERIFY(!file.directory && !file.hidden && file.archive && !file.readOnly);
        QFile::setPermissions(tmp.filePath(QStringLiteral("f.ewd")), QFile::ReadOwner);
        QVERIFY(FileAttributes::of(tmp.filePath(QStringLiteral("f.ewd"))).readOnly);
    }

    void scriptedPrompterAnswersAndRecords() {
        ScriptedPrompter prompter;
        // Queued answers are used in order, and once the queue is empty ask gives Cancel; every
        // message is recorded, and inform uses the caption 信息：.
        prompter.queueAnswer(Answer::No);
        QCOMPARE(prompter.ask(QStringLiteral("问？"), QStringLiteral("询问"), MessageButtons::YesNoCancel),
                 Answer::No);
        QCOMPARE(prompter.ask(QStringLiteral("再问？"), QStringLiteral("询问"), MessageButtons::YesNoCancel),
                 Answer::Cancel); // nothing queued: cancel
        prompter.inform(QStringLiteral("好"));
        QCOMPARE(prompter.messageTexts(),
                 (QStringList{QStringLiteral("问？"), QStringLiteral("再问？"), QStringLiteral("好")}));
        QCOMPARE(prompter.shown().last().message.caption, QStringLiteral("信息："));
        // With nothing queued, input gives no value.
        QVERIFY(!prompter.input({}).has_value());
    }

    void fileFilterConversion() {
        // Each label|pattern pair becomes "label (pattern)", pairs are joined with ";;", and a
        // label that already holds its pattern in brackets still gets the pattern appended.
        QCOMPARE(qtFileFilter(QStringLiteral("砚舟(*.ewd)|*.ewd|OST文件|*.ost")),
                 QStringLiteral("砚舟(*.ewd) (*.ewd);;OST文件 (*.ost)"));
        QCOMPARE(qtFileFilter(QStringLiteral("BMP文件|*.bmp")), QStringLiteral("BMP文件 (*.bmp)"));
    }

    void connectivityAnswersQuicklyWithoutNetwork() {
        // Only a loopback address is probed here; nothing leaves the machine.
        NetworkConnectivity check(QStringLiteral("http://127.0.0.1:9/"), 2000);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!check.isOnline());
        QVERIFY(timer.elapsed() < 5000);
    }
};

// QTEST_MAIN supplies main and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
