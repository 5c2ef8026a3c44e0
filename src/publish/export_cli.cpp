/*
 * Turns the command-line export options into a BookExport::Request and reports the result as text
 * and an exit code. run first checks that a target and an output path were given. It then lets
 * chooseFormat settle the format from the --format value and the output file's extension, and
 * splits the target into book and volume. After BookExport::run, the chapter count goes to `out`,
 * while each chapter left out as protected or unreadable gets its own line on `err`.
 */
#include "export_cli.h"

#include "book_export.h"

#include <QFileInfo>
#include <QTextStream>

namespace yz::publish {

bool ExportCli::chooseFormat(const QString& format, const QString& outPath, BookExport::Format* chosen,
                             QString* error) {
    // The suffix is compared in lower case, so "Book.EPUB" counts as an epub name; a file with no
    // extension gives an empty suffix and matches neither.
    const QString suffix = QFileInfo(outPath).suffix().toLower();
    const bool txtName = suffix == QLatin1String("txt");
    const bool epubName = suffix == QLatin1String("epub");
    // Without --format the extension decides: .epub gives Epub and .txt gives UTF-8 text, so GBK
    // is reached only by naming it.
    if (format.isEmpty()) {
        if (!txtName && !epubName) {
            *error = QStringLiteral("从文件名“%1”看不出要导出的格式：请用 .txt 或 .epub 结尾，"
                                    "或用 --format 指明 txt、gbk 或 epub。")
                         .arg(outPath);
            return false;
        }
        *chosen = epubName ? BookExport::Format::Epub : BookExport::Format::TxtUtf8;
        return true;
    }
    if (!BookExport::parseFormat(format, chosen)) {
        *error = QStringLiteral("不认识的格式：%1（可用：txt、gbk、epub）").arg(format);
        return false;
    }
    const bool epub = *chosen == BookExport::Format::Epub;
    // An explicit format only has to avoid contradicting the name: "gbk" with "out.txt" passes,
    // and any format passes for a name like "out.md".
    if ((epub && txtName) || (!epub && epubName)) {
        *error =
            QStringLiteral("格式 %1 与文件名“%2”不符：TXT 文本写进 .txt 文件，EPUB 电子书写进 .epub 文件。")
                .arg(format, outPath);
        return false;
    }
    return true;
}

int ExportCli::run(const QString& booksFolder, const QString& target, const QString& format,
                   const QString& outPath, const QString& author, QTextStream& out, QTextStream& err) {
    BookExport::Request request;
    if (target.isEmpty() || outPath.isEmpty()) {
        err << QStringLiteral(
                   "用法：yanzhou --data 文件夹 --export 书名[/卷名] --out 文件 [--format txt|gbk|epub] "
                   "[--author 笔名]")
            << Qt::endl;
        return Usage;
    }
    QString problem;
    if (!chooseFormat(format, outPath, &request.format, &problem)) {
        err << problem << Qt::endl << QStringLiteral("用法见 yanzhou --help。") << Qt::endl;
        return Usage;
    }
    request.author = author.trimmed();
    request.booksFolder = booksFolder;
    // Everything before the first '/' is the book and the rest is the volume: "书/卷一" gives "书" and
    // "卷一", "书/卷/x" gives volume "卷/x", and "书" alone gives an empty volume.
    request.book = target.section(QLatin1Char('/'), 0, 0);
    request.volume = target.section(QLatin1Char('/'), 1);
    request.outPath = outPath;
    const BookExport::Result result = BookExport::run(request);
    if (!result.ok) {
        err << result.error << Qt::endl;
        return Failed;
    }
    out << QStringLiteral("已导出 %1 章到 %2").arg(result.chapters).arg(outPath) << Qt::endl;
    for (const QString& name : result.protectedLeftOut)
        err << QStringLiteral("未导出（加密章节）：%1").arg(name) << Qt::endl;
    for (const QString& name : result.unreadable)
        err << QStringLiteral("未导出（读不出）：%1").arg(name) << Qt::endl;
    // Partial is returned only after a successful export whose result is not complete(); a failed
    // export has already returned Failed without printing any list.
    return result.complete() ? Done : Partial;
}

} // namespace yz::publish
