#include "export_cli.h"

#include "book_export.h"

#include <QTextStream>

namespace yz::publish {

int ExportCli::run(const QString& booksFolder, const QString& target, const QString& format,
                   const QString& outPath, QTextStream& out, QTextStream& err) {
    BookExport::Request request;
    if (!BookExport::parseFormat(format.isEmpty() ? QStringLiteral("txt") : format, &request.format)) {
        err << QStringLiteral("不认识的格式：%1（可用：txt、gbk、epub）").arg(format) << Qt::endl;
        return Usage;
    }
    if (target.isEmpty() || outPath.isEmpty()) {
        err << QStringLiteral(
                   "用法：yanzhou --data 文件夹 --export 书名[/卷名] --format txt|gbk|epub --out 文件")
            << Qt::endl;
        return Usage;
    }
    request.booksFolder = booksFolder;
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
    return result.complete() ? Done : Partial;
}

} // namespace yz::publish
