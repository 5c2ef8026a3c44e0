/*
 * Builds an EPUB 3 archive in memory from exported chapters. It writes the mimetype entry first,
 * then the container pointing at OEBPS/content.opf, the package document, a navigation page, a
 * style sheet and one XHTML page per chapter. Page names come from the chapter index, so the
 * manifest, spine, navigation links and zip entries agree only because all are built from the same
 * chapter order. Every piece of text passes through EpubBook::escape before it enters markup.
 */
#include "epub_book.h"

#include "zip_builder.h"

#include <QUuid>

namespace yz::publish {

namespace {

const QString kHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// One-based and zero-padded to four digits: index 0 gives c0001.xhtml and index 11 gives
// c0012.xhtml.
QString pageName(int index) {
    return QStringLiteral("c%1.xhtml").arg(index + 1, 4, 10, QLatin1Char('0'));
}

// A blank title shows as 无题 in the chapter heading, the page title and the navigation entry.
QString titleOf(const ExportedChapter& c) {
    return c.title.trimmed().isEmpty() ? QStringLiteral("无题") : c.title;
}

QString page(const QString& title, const QString& body) {
    return kHead +
           QStringLiteral("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                          "xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"zh-CN\" lang=\"zh-CN\">\n"
                          "<head>\n<meta charset=\"UTF-8\"/>\n<title>") +
           EpubBook::escape(title) +
           QStringLiteral(
               "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n</head>\n"
               "<body>\n") +
           body + QStringLiteral("</body>\n</html>\n");
}

QString chapterPage(const ExportedChapter& c) {
    QString body;
    // Reserves the text's length plus an eighth, plus room for the heading, for the tags added
    // around each paragraph.
    body.reserve(c.text.size() + c.text.size() / 8 + 128);
    body += QStringLiteral("<section epub:type=\"chapter\">\n<h2>") + EpubBook::escape(titleOf(c)) +
            QStringLiteral("</h2>\n");
    // Each line becomes one paragraph, without its leading whitespace. Lines that are blank after
    // escaping are dropped, so "  他说。\n\n走了" gives two paragraphs, the first without its two
    // spaces.
    for (QStringView line : QStringView(c.text).split(QLatin1Char('\n'))) {
        // The style sheet indents every paragraph; the author's own
        // indentation would double it.
        qsizetype start = 0;
        while (start < line.size() && line.at(start).isSpace())
            ++start;
        const QString escaped = EpubBook::escape(line.mid(start).toString());
        if (!escaped.trimmed().isEmpty())
            body += QStringLiteral("<p>") + escaped + QStringLiteral("</p>\n");
    }
    body += QStringLiteral("</section>\n");
    return page(titleOf(c), body);
}

// Groups consecutive chapters of one volume under a list item with a nested list, and puts a
// chapter with an empty volume at the top level. Only a change from the previous chapter opens a
// group, so volumes A, A, none, A give A's list, a plain entry, then a second A list.
QString navPage(const QString& title, const QList<ExportedChapter>& chapters) {
    QString list;
    QString volume;
    bool open = false; // a volume's own list is open
    for (int i = 0; i < chapters.size(); ++i) {
        const ExportedChapter& c = chapters.at(i);
        if (i == 0 || c.volume != volume) {
            if (open)
                list += QStringLiteral("</ol></li>\n");
            volume = c.volume;
            // `open` records whether a nested list must be closed before the next group or at the
            // end.
            open = !volume.isEmpty();
            if (open)
                list +=
                    QStringLiteral("<li><span>") + EpubBook::escape(volume) + QStringLiteral("</span><ol>\n");
        }
        list += QStringLiteral("<li><a href=\"%1\">").arg(pageName(i)) + EpubBook::escape(titleOf(c)) +
                QStringLiteral("</a></li>\n");
    }
    if (open)
        list += QStringLiteral("</ol></li>\n");
    const QString body = QStringLiteral("<nav epub:type=\"toc\" id=\"toc\">\n<h1>") +
                         EpubBook::escape(title) + QStringLiteral("</h1>\n<ol>\n") + list +
                         QStringLiteral("</ol>\n</nav>\n");
    return page(title, body);
}

// The identifier depends only on the title text, so two books with the same title get the same
// one.
QString packageDocument(const QString& title, const QString& author, int chapters,
                        const QDateTime& modified) {
    // The same book always gets the same identifier, so a reader that has
    // it already sees a new edition rather than another book.
    const QUuid id =
        QUuid::createUuidV5(QUuid(QStringLiteral("{6b1f3c2e-9a4d-5e7f-8a1b-2c3d4e5f6a7b}")), title);
    QString manifest;
    QString spine;
    // Manifest ids c1, c2, … match pageName's c0001.xhtml, c0002.xhtml, …, and the spine lists
    // them in chapter order after the navigation page.
    for (int i = 0; i < chapters; ++i) {
        manifest += QStringLiteral("<item id=\"c%1\" href=\"%2\" media-type=\"application/xhtml+xml\"/>\n")
                        .arg(i + 1)
                        .arg(pageName(i));
        spine += QStringLiteral("<itemref idref=\"c%1\"/>\n").arg(i + 1);
    }
    // The creator and its role meta are written only for a nonblank author. The modified time is
    // converted to UTC and written to the second with a Z suffix.
    return kHead +
           QStringLiteral("<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                          "unique-identifier=\"bookid\" xml:lang=\"zh-CN\">\n"
                          "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                          "<dc:identifier id=\"bookid\">urn:uuid:") +
           id.toString(QUuid::WithoutBraces) + QStringLiteral("</dc:identifier>\n<dc:title>") +
           EpubBook::escape(title.trimmed().isEmpty() ? QStringLiteral("无题") : title) +
           QStringLiteral("</dc:title>\n") +
           (author.trimmed().isEmpty()
                ? QString()
                : QStringLiteral("<dc:creator id=\"author\">") + EpubBook::escape(author.trimmed()) +
                      QStringLiteral("</dc:creator>\n"
                                     "<meta refines=\"#author\" property=\"role\" "
                                     "scheme=\"marc:relators\">aut</meta>\n")) +
           QStringLiteral("<dc:language>zh-CN</dc:language>\n"
                          "<meta property=\"dcterms:modified\">") +
           modified.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")) +
           QStringLiteral("</meta>\n</metadata>\n<manifest>\n"
                          "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
                          "properties=\"nav\"/>\n"
                          "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>\n") +
           manifest + QStringLiteral("</manifest>\n<spine>\n<itemref idref=\"nav\"/>\n") + spine +
           QStringLiteral("</spine>\n</package>\n");
}

} // namespace

// Keeps only characters XML allows. A valid surrogate pair is copied whole, while a lone
// surrogate, U+FFFE, U+FFFF and control characters other than tab, newline and carriage return are
// dropped. Then &, <, > and the double quote become entities; the apostrophe is left unescaped.
QString EpubBook::escape(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF ||
            (u < 0x20 && u != '\t' && u != '\n' && u != '\r'))
            continue;
        switch (u) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray EpubBook::bytes(const QString& title, const QString& author,
                           const QList<ExportedChapter>& chapters, const QDateTime& modified) {
    ZipBuilder zip;
    // The mimetype entry is added first, and it is the only entry given the true flag.
    bool ok = zip.add(QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip"), true);
    ok = ok && zip.add(QStringLiteral("META-INF/container.xml"),
                       (kHead + QStringLiteral("<container version=\"1.0\" "
                                               "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                                               "<rootfiles>\n<rootfile full-path=\"OEBPS/content.opf\" "
                                               "media-type=\"application/oebps-package+xml\"/>\n"
                                               "</rootfiles>\n</container>\n"))
                           .toUtf8());
    ok = ok && zip.add(QStringLiteral("OEBPS/content.opf"),
                       packageDocument(title, author, int(chapters.size()), modified).toUtf8());
    ok = ok && zip.add(QStringLiteral("OEBPS/nav.xhtml"), navPage(title, chapters).toUtf8());
    ok = ok && zip.add(QStringLiteral("OEBPS/style.css"),
                       QByteArrayLiteral("body { line-height: 1.8; }\n"
                                         "h1, h2 { text-align: center; }\n"
                                         "p { text-indent: 2em; margin: 0.4em 0; }\n"
                                         "nav ol { list-style: none; }\n"));
    // The && chain and the loop test stop at the first failed add; the result is then an empty
    // QByteArray, never a partial archive.
    for (int i = 0; ok && i < chapters.size(); ++i)
        ok = zip.add(QStringLiteral("OEBPS/") + pageName(i), chapterPage(chapters.at(i)).toUtf8());
    return ok ? zip.finish() : QByteArray();
}

} // namespace yz::publish
