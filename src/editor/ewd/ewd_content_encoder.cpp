/*
 * Writes an EwdContent as the entries of an EwdZipWriter. Each sheet's text goes under the sheets
 * folder, named by its index with an extension chosen by its kind. Byte arrays, both the
 * background picture and byte-valued object properties passed through EwdVariantJson, go to
 * numbered media entries via storeBytes. Next come objects.json and revisions.json, and the
 * manifest is added last. A refused entry does not stop encoding: the failure is kept in m_ok, and
 * encode returns false if any add failed.
 */
#include "editor/ewd/ewd_content_encoder.h"

#include "editor/ewd/ewd_content.h"
#include "editor/ewd/ewd_format.h"
#include "editor/ewd/ewd_json_writer.h"
#include "editor/ewd/ewd_variant_json.h"
#include "editor/ewd/ewd_zip_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace yz::editor {

namespace {

// The keys match those the decoder's headerFooter reads.
QJsonObject headerFooterJson(const EwdHeaderFooter& hf) {
    return QJsonObject{{QStringLiteral("present"), hf.present},
                       {QStringLiteral("text"), hf.text},
                       {QStringLiteral("alignment"), hf.alignment}};
}

// Compact output keeps whitespace out of the archive. The two overloads exist because
// QJsonDocument takes either an object or an array.
QByteArray compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonArray& a) {
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

} // namespace

EwdContentEncoder::EwdContentEncoder(EwdZipWriter& zip) : m_zip(zip) {}

// The counter makes names unique within one encoder, such as 0.bin, 1.bin and so on under the
// media folder in the order stored. The name is returned even when the add fails; the failure goes
// to m_ok.
QString EwdContentEncoder::storeBytes(const QByteArray& bytes) {
    const QString name = EwdFormat::mediaFolder + QString::number(m_mediaCount++) + QLatin1String(".bin");
    if (!m_zip.add(name, bytes))
        m_ok = false;
    return name;
}

bool EwdContentEncoder::encode(const EwdContent& content) {
    const EwdVariantJson::StoreBytes store = [this](const QByteArray& b) { return storeBytes(b); };

    QJsonArray sheets;
    bool anyStructured = false;
    for (qsizetype i = 0; i < content.sheets.size(); ++i) {
        const bool plain = content.sheets[i].plain;
        // plain wins when both flags are set. Example: a structured sheet at index 2 becomes part
        // "2.yzr" under the sheets folder, with kind "structured".
        const bool structured = !plain && content.sheets[i].structured;
        anyStructured = anyStructured || structured;
        const QString part = EwdFormat::sheetFolder + QString::number(i) +
                             (plain        ? QLatin1String(".txt")
                              : structured ? QLatin1String(".yzr")
                                           : QLatin1String(".html"));
        QJsonObject sheet{{QStringLiteral("name"), content.sheets[i].name}, {QStringLiteral("part"), part}};
        // Rich HTML sheets get no kind key, which the decoder reads as rich text.
        if (plain)
            sheet.insert(QStringLiteral("kind"), QStringLiteral("plain"));
        else if (structured)
            sheet.insert(QStringLiteral("kind"), QStringLiteral("structured"));
        sheets.append(sheet);
        // Every sheet's text is added even after an earlier failure, so m_ok alone records the
        // outcome.
        if (!m_zip.addText(part, content.sheets[i].html))
            m_ok = false;
    }

    const EwdPage& p = content.page;
    // The colour is widened to qint64 so values above INT_MAX stay positive in JSON. The picture
    // is stored only when non-empty, otherwise an empty name is written.
    QJsonObject page{
        {QStringLiteral("paperType"), p.paperType},
        {QStringLiteral("widthHundredthsMm"), p.widthHundredthsMm},
        {QStringLiteral("heightHundredthsMm"), p.heightHundredthsMm},
        {QStringLiteral("landscape"), p.landscape},
        {QStringLiteral("marginLeftHundredthsMm"), p.marginLeftHundredthsMm},
        {QStringLiteral("marginTopHundredthsMm"), p.marginTopHundredthsMm},
        {QStringLiteral("marginRightHundredthsMm"), p.marginRightHundredthsMm},
        {QStringLiteral("marginBottomHundredthsMm"), p.marginBottomHundredthsMm},
        {QStringLiteral("hasBackgroundColor"), p.hasBackgroundColor},
        {QStringLiteral("backgroundColorRef"), qint64(p.backgroundColorRef)},
        {QStringLiteral("backgroundPicture"),
         p.backgroundPicture.isEmpty() ? QString() : store(p.backgroundPicture)},
        {QStringLiteral("backgroundPictureMode"), p.backgroundPictureMode},
    };

    QJsonArray objects;
    // Properties are encoded one by one, so any byte arrays among them are stored as media entries
    // while the loop runs.
    for (const EwdObject& o : content.objects) {
        const QRectF& g = o.geometry;
        QJsonObject props;
        for (auto it = o.properties.cbegin(); it != o.properties.cend(); ++it)
            props.insert(it.key(), EwdVariantJson::encode(it.value(), store));
        objects.append(QJsonObject{
            {QStringLiteral("kind"), o.kind},
            {QStringLiteral("sheet"), o.sheet},
            {QStringLiteral("page"), o.page},
            {QStringLiteral("geometry"),
             QJsonArray{EwdJsonWriter::real(g.x()), EwdJsonWriter::real(g.y()),
                        EwdJsonWriter::real(g.width()), EwdJsonWriter::real(g.height())}},
            {QStringLiteral("z"), o.z},
            {QStringLiteral("group"), o.group},
            {QStringLiteral("properties"), props},
        });
    }

    QJsonArray revisions;
    for (const EwdRevision& r : content.revisions) {
        const bool insertion = r.kind == EwdRevision::Kind::Insertion;
        revisions.append(QJsonObject{
            {QStringLiteral("kind"), insertion ? QStringLiteral("insertion") : QStringLiteral("deletion")},
            {QStringLiteral("sheet"), r.sheet},
            {QStringLiteral("position"), r.position},
            {QStringLiteral("text"), r.text},
            {QStringLiteral("author"), r.author},
            {QStringLiteral("time"), EwdJsonWriter::dateTime(r.time)},
        });
    }

    // Cells at their defaults still get an entry with their four indices; formula and erased are
    // written only when set.
    QJsonArray tableCells;
    for (const EwdTableCell& cell : content.tableCells) {
        QJsonObject o{{QStringLiteral("sheet"), cell.sheet},
                      {QStringLiteral("table"), cell.table},
                      {QStringLiteral("row"), cell.row},
                      {QStringLiteral("column"), cell.column}};
        if (!cell.formula.isEmpty())
            o.insert(QStringLiteral("formula"), cell.formula);
        if (cell.erasedSides != 0)
            o.insert(QStringLiteral("erased"), cell.erasedSides);
        tableCells.append(o);
    }

    // Only a content with a structured sheet carries EwdFormat::version. Any other is written as
    // versionWithoutStructure, and decode reports TooNew only for versions above its own.
    QJsonObject manifest{
        {QStringLiteral("format"), EwdFormat::name},
        {QStringLiteral("version"), anyStructured ? EwdFormat::version : EwdFormat::versionWithoutStructure},
        {QStringLiteral("sheets"), sheets},
        {QStringLiteral("currentSheet"), content.currentSheet},
        {QStringLiteral("page"), page},
        {QStringLiteral("header"), headerFooterJson(content.header)},
        {QStringLiteral("footer"), headerFooterJson(content.footer)},
        {QStringLiteral("revisionMode"), content.revisionMode},
    };
    // Absent when there are none, as in every file written before them.
    if (!tableCells.isEmpty())
        manifest.insert(QStringLiteral("tableCells"), tableCells);
    // && short-circuits, so revisions are not added when objects failed. The manifest add on the
    // next line is evaluated first and always runs. The manifest is added after the sheets and
    // media.
    const bool parts = m_zip.add(EwdFormat::objectsEntry, compact(objects)) &&
                       m_zip.add(EwdFormat::revisionsEntry, compact(revisions));
    return m_zip.add(EwdFormat::manifestEntry, compact(manifest)) && parts && m_ok;
}

} // namespace yz::editor
