/*
 * Parses name lists. Each line is decoded as UTF-8 on its own, stripped of a leading BOM, a #
 * comment and surrounding space, checked against the list's shape, and kept once in file order.
 * read hands a file's bytes to parse, or returns an empty list that carries the error.
 */
#include "name_list.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace yz::notes {

namespace {

// count is written only on success; an empty text passes with 0, which fits then rejects.
bool allHan(const QString& text, int* count) {
    int n = 0;
    for (char32_t c : text.toUcs4()) {
        if (QChar::script(c) != QChar::Script_Han)
            return false;
        ++n;
    }
    *count = n;
    return true;
}

} // namespace

bool NameList::fits(const QString& entry, Shape shape) {
    int count = 0;
    if (!allHan(entry, &count))
        return false;
    // 欧阳 fits both shapes; 爱新觉罗 fits only Transliterated.
    const int most = shape == Shape::Chinese ? 2 : 8;
    return count >= 1 && count <= most;
}

NameList NameList::parse(const QByteArray& bytes, Shape shape, const QString& source) {
    NameList list;
    list.m_source = source;
    QSet<QString> seen;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Each line on its own: a stray byte spoils only its line.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = decode(lines.at(i));
        if (decode.hasError()) {
            list.m_skipped << i + 1;
            continue;
        }
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (!fits(line, shape)) {
            list.m_skipped << i + 1;
            continue;
        }
        // Blank lines are not recorded as skipped, and repeated entries are dropped silently.
        if (!seen.contains(line)) {
            seen.insert(line);
            list.m_entries << line;
        }
    }
    return list;
}

NameList NameList::read(const QString& path, Shape shape) {
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        NameList list;
        list.m_source = name;
        list.m_error = QStringLiteral("读不到名字列表“%1”：%2").arg(name, file.errorString());
        return list;
    }
    return parse(file.readAll(), shape, name);
}

} // namespace yz::notes
