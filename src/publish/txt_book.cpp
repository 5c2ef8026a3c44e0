/*
 * Builds the book as one string, then encodes it. text() writes the title, the author line when
 * there is one, volume headings and chapters with CR LF line ends. bytes() encodes that string as
 * UTF-8 or through GbkText.
 */
#include "txt_book.h"

#include "platform/gbk_text.h"

namespace yz::publish {

QString TxtBook::text(const QString& title, const QString& author, const QList<ExportedChapter>& chapters) {
    const QString end = QStringLiteral("\r\n");
    QString out;
    // The reserve is an estimate: each chapter's text plus 5% for line ends that grow to two
    // characters, plus room for its heading.
    qsizetype size = title.size() + 8;
    for (const ExportedChapter& c : chapters)
        size += c.title.size() + c.text.size() * 105 / 100 + 16;
    out.reserve(size);
    out += title + end;
    if (!author.isEmpty())
        out += QStringLiteral("作者：") + author + end;
    QString volume;
    bool first = true;
    for (const ExportedChapter& c : chapters) {
        // A volume heading is written for the first chapter and wherever the volume name differs
        // from the chapter before; an empty name writes no heading.
        if (first || c.volume != volume) {
            volume = c.volume;
            if (!volume.isEmpty())
                out += end + end + volume + end;
        }
        first = false;
        out += end + end + c.title + end + end;
        QString body = c.text;
        // All break forms become '\n' first, so that trimming and the final CR LF pass see only
        // one kind. "\r\n" must go before a lone '\r', or it would turn into two breaks.
        body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        body.replace(QChar(0x2029), QLatin1Char('\n'));
        body.replace(QChar(0x2028), QLatin1Char('\n'));
        // Blank lines before and after the text are the headings' business.
        while (body.endsWith(QLatin1Char('\n')))
            body.chop(1);
        while (body.startsWith(QLatin1Char('\n')))
            body.remove(0, 1);
        body.replace(QLatin1Char('\n'), end);
        out += body;
    }
    out += end;
    return out;
}

QByteArray TxtBook::bytes(const QString& title, const QString& author, const QList<ExportedChapter>& chapters,
                          Encoding encoding) {
    const QString t = text(title, author, chapters);
    return encoding == Encoding::Gbk ? GbkText::encode(t) : t.toUtf8();
}

} // namespace yz::publish
