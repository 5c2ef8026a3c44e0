/*
 * Rebuilds an EwdContent from the entries of an opened EwdZipReader. decode reads manifest.json
 * first and checks the format name and version. It then reads the sheets and their parts, page,
 * header, footer, revision mode and table cells, and after those the objects and revisions
 * entries. Every field goes through one EwdJsonReader, which records the first failure; loops stop
 * once it has failed, and decode checks it between stages and returns Damaged, so a half-built
 * result never reaches the caller.
 */
#include "editor/ewd/ewd_content_decoder.h"

#include "editor/ewd/ewd_format.h"
#include "editor/ewd/ewd_json_reader.h"
#include "editor/ewd/ewd_structured_sheet.h"
#include "editor/ewd/ewd_variant_json.h"
#include "editor/ewd/ewd_zip_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace yz::editor {

namespace {

// A wrong type for the object or any field is recorded in r rather than returned. The caller
// checks r afterwards.
EwdHeaderFooter headerFooter(const QJsonValue& v, EwdJsonReader& r) {
    const QJsonObject o = r.object(v);
    EwdHeaderFooter hf;
    hf.present = r.boolean(o.value(QLatin1String("present")));
    hf.text = r.string(o.value(QLatin1String("text")));
    hf.alignment = r.integer(o.value(QLatin1String("alignment")));
    return hf;
}

} // namespace

EwdContentDecoder::EwdContentDecoder(EwdZipReader& zip) : m_zip(zip) {}

std::optional<QByteArray> EwdContentDecoder::bytes(const QString& entry) {
    // Only our own folder: a part name from the file never points at the
    // manifest or another part.
    if (!entry.startsWith(EwdFormat::mediaFolder))
        return std::nullopt;
    // A missing entry yields nullopt as well, and callers treat that exactly like a name outside
    // the media folder.
    return m_zip.read(entry);
}

// Any parse error gives nullopt. A top-level object or array is wrapped in a QJsonValue, and each
// caller checks the type it needs: the manifest must be an object, and objects and revisions go
// through r.array.
std::optional<QJsonValue> EwdContentDecoder::json(const QString& entry) {
    const std::optional<QByteArray> raw = m_zip.read(entry);
    if (!raw)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*raw, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (doc.isObject())
        return QJsonValue(doc.object());
    return QJsonValue(doc.array());
}

// out is assigned only on Ok. On every other status it keeps whatever it held.
EwdCodec::Status EwdContentDecoder::decode(EwdContent& out) {
    const std::optional<QJsonValue> manifestJson = json(EwdFormat::manifestEntry);
    if (!manifestJson || !manifestJson->isObject())
        return EwdCodec::Status::Damaged;
    const QJsonObject manifest = manifestJson->toObject();
    EwdJsonReader r;
    const QString format = r.string(manifest.value(QLatin1String("format")));
    // A missing version, a non-integer or one outside 1..LLONG_MAX/2 fails r. The format name is
    // checked first, so a newer-looking file with the wrong name is Damaged, not TooNew.
    const qint64 version = r.integer(manifest.value(QLatin1String("version")), 1, LLONG_MAX / 2);
    if (!r.ok() || format != EwdFormat::name)
        return EwdCodec::Status::Damaged;
    // Checked before anything else: a later version may lay out the rest
    // differently, and "too new" is the useful thing to tell the user.
    if (version > EwdFormat::version)
        return EwdCodec::Status::TooNew;

    // Built in a local value and copied to out only after every stage has passed.
    EwdContent c;
    const QJsonArray sheets = r.array(manifest.value(QLatin1String("sheets")));
    // Stops at the first failure; the failed sheet may already be half read.
    for (qsizetype i = 0; i < sheets.size() && r.ok(); ++i) {
        const QJsonObject s = r.object(sheets.at(i));
        EwdSheet sheet;
        sheet.name = r.string(s.value(QLatin1String("name")));
        const QString part = r.string(s.value(QLatin1String("part")));
        const std::optional<QByteArray> html =
            part.startsWith(EwdFormat::sheetFolder) ? m_zip.read(part) : std::nullopt;
        // The sheet is still appended with empty text. The r.ok() check after the manifest stage
        // turns this into Damaged.
        if (!html)
            r.fail();
        sheet.html = QString::fromUtf8(html.value_or(QByteArray()));
        // Absent for rich text; any other value is a kind this version does not know.
        const QJsonValue kind = s.value(QLatin1String("kind"));
        if (!kind.isUndefined()) {
            // The two names are distinct, so plain and structured are never both true after
            // decoding. Structured text must also pass EwdStructuredSheet::isValid.
            const QString name = r.string(kind);
            sheet.plain = name == QLatin1String("plain");
            sheet.structured = name == QLatin1String("structured");
            if ((!sheet.plain && !sheet.structured) ||
                (sheet.structured && !EwdStructuredSheet::isValid(sheet.html)))
                r.fail();
        }
        c.sheets.append(sheet);
    }
    // Example: a currentSheet of 5 with three sheets becomes 2. With no sheets the bound collapses
    // to 0..0.
    c.currentSheet = r.integer(manifest.value(QLatin1String("currentSheet")));
    // The editor indexes its sheets with this; keep it where a sheet is.
    c.currentSheet = qBound(0, c.currentSheet, qMax(0, int(c.sheets.size()) - 1));
    c.page = page(r.object(manifest.value(QLatin1String("page"))), r);
    c.header = headerFooter(manifest.value(QLatin1String("header")), r);
    c.footer = headerFooter(manifest.value(QLatin1String("footer")), r);
    c.revisionMode = r.boolean(manifest.value(QLatin1String("revisionMode")));
    // Formulas and erased edges of table cells; older files have none.
    const QJsonValue tableCells = manifest.value(QLatin1String("tableCells"));
    // A present key of the wrong type still fails r through r.array.
    if (!tableCells.isUndefined())
        c.tableCells = this->tableCells(r.array(tableCells), r);
    // Checked before opening further entries, so a bad manifest never causes more ZIP reads.
    if (!r.ok())
        return EwdCodec::Status::Damaged;

    // Both entries are required even when they hold empty arrays. Revisions are read only once
    // objects parsed.
    const std::optional<QJsonValue> objectsJson = json(EwdFormat::objectsEntry);
    const std::optional<QJsonValue> revisionsJson =
        objectsJson ? json(EwdFormat::revisionsEntry) : std::nullopt;
    if (!objectsJson || !revisionsJson)
        return EwdCodec::Status::Damaged;
    // r.array fails when the entry's top level is an object rather than an array.
    c.objects = objects(r.array(*objectsJson), r);
    c.revisions = revisions(r.array(*revisionsJson), r);
    if (!r.ok())
        return EwdCodec::Status::Damaged;
    out = c;
    return EwdCodec::Status::Ok;
}

// Reads each page field by the same key EwdContentEncoder writes.
EwdPage EwdContentDecoder::page(const QJsonObject& o, EwdJsonReader& r) {
    const auto field = [&](const char* key) { return o.value(QLatin1String(key)); };
    EwdPage p;
    p.paperType = r.integer(field("paperType"));
    p.widthHundredthsMm = r.integer(field("widthHundredthsMm"));
    p.heightHundredthsMm = r.integer(field("heightHundredthsMm"));
    p.landscape = r.boolean(field("landscape"));
    p.marginLeftHundredthsMm = r.integer(field("marginLeftHundredthsMm"));
    p.marginTopHundredthsMm = r.integer(field("marginTopHundredthsMm"));
    p.marginRightHundredthsMm = r.integer(field("marginRightHundredthsMm"));
    p.marginBottomHundredthsMm = r.integer(field("marginBottomHundredthsMm"));
    p.hasBackgroundColor = r.boolean(field("hasBackgroundColor"));
    // The encoder writes this as a qint64, so the full unsigned range 0..0xFFFFFFFF is accepted
    // before narrowing back to quint32.
    p.backgroundColorRef = quint32(r.integer(field("backgroundColorRef"), 0, 0xFFFFFFFFLL));
    const QString picture = r.string(field("backgroundPicture"));
    // An empty name means no picture, as the encoder writes one when the picture is empty. The
    // name is not looked up once r has failed.
    if (!picture.isEmpty() && r.ok()) {
        const std::optional<QByteArray> b = bytes(picture);
        // A name outside the media folder, or one missing from the archive, fails the whole read.
        if (!b)
            r.fail();
        p.backgroundPicture = b.value_or(QByteArray());
    }
    p.backgroundPictureMode = r.integer(field("backgroundPictureMode"));
    return p;
}

QList<EwdObject> EwdContentDecoder::objects(const QJsonArray& a, EwdJsonReader& r) {
    // Gives EwdVariantJson access to media entries only through bytes(), so byte-valued properties
    // are confined to the media folder too.
    const EwdVariantJson::LoadBytes load = [this](const QString& entry) { return bytes(entry); };
    QList<EwdObject> out;
    for (qsizetype i = 0; i < a.size() && r.ok(); ++i) {
        const QJsonObject o = r.object(a.at(i));
        EwdObject object;
        object.kind = r.integer(o.value(QLatin1String("kind")));
        object.sheet = r.integer(o.value(QLatin1String("sheet")));
        object.page = r.integer(o.value(QLatin1String("page")));
        const QJsonArray g = r.array(o.value(QLatin1String("geometry")));
        // Exactly four numbers, in the encoder's order: x, y, width, height.
        if (g.size() != 4)
            r.fail();
        else
            object.geometry = QRectF(r.real(g.at(0)), r.real(g.at(1)), r.real(g.at(2)), r.real(g.at(3)));
        object.z = r.integer(o.value(QLatin1String("z")));
        object.group = r.integer(o.value(QLatin1String("group")));
        const QJsonObject props = r.object(o.value(QLatin1String("properties")));
        // Each property is decoded through EwdVariantJson, and the loop stops once r has failed.
        for (auto it = props.constBegin(); it != props.constEnd() && r.ok(); ++it)
            object.properties.insert(it.key(), EwdVariantJson::decode(it.value(), load, r));
        out.append(object);
    }
    return out;
}

QList<EwdTableCell> EwdContentDecoder::tableCells(const QJsonArray& a, EwdJsonReader& r) {
    QList<EwdTableCell> out;
    for (qsizetype i = 0; i < a.size() && r.ok(); ++i) {
        const QJsonObject o = r.object(a.at(i));
        EwdTableCell cell;
        // Indices are bounded from 0, so a negative value fails r instead of wrapping.
        cell.sheet = int(r.integer(o.value(QLatin1String("sheet")), 0, INT_MAX));
        cell.table = int(r.integer(o.value(QLatin1String("table")), 0, INT_MAX));
        cell.row = int(r.integer(o.value(QLatin1String("row")), 0, INT_MAX));
        cell.column = int(r.integer(o.value(QLatin1String("column")), 0, INT_MAX));
        const QJsonValue formula = o.value(QLatin1String("formula"));
        // formula and erased are optional, matching an encoder that omits them at their defaults
        // of empty and 0.
        if (!formula.isUndefined())
            cell.formula = r.string(formula);
        const QJsonValue erased = o.value(QLatin1String("erased"));
        if (!erased.isUndefined())
            cell.erasedSides = int(r.integer(erased, 0, 15));
        out.append(cell);
    }
    return out;
}

QList<EwdRevision> EwdContentDecoder::revisions(const QJsonArray& a, EwdJsonReader& r) {
    QList<EwdRevision> out;
    for (qsizetype i = 0; i < a.size() && r.ok(); ++i) {
        const QJsonObject o = r.object(a.at(i));
        EwdRevision rev;
        const QString kind = r.string(o.value(QLatin1String("kind")));
        // Only the two names the encoder writes are accepted. Any other kind fails r while the
        // entry is still read and appended, and the caller returns Damaged.
        if (kind == QLatin1String("insertion"))
            rev.kind = EwdRevision::Kind::Insertion;
        else if (kind == QLatin1String("deletion"))
            rev.kind = EwdRevision::Kind::Deletion;
        else
            r.fail();
        rev.sheet = r.integer(o.value(QLatin1String("sheet")));
        rev.position = r.integer(o.value(QLatin1String("position")));
        rev.text = r.string(o.value(QLatin1String("text")));
        rev.author = r.string(o.value(QLatin1String("author")));
        rev.time = r.dateTime(o.value(QLatin1String("time")));
        out.append(rev);
    }
    return out;
}

} // namespace yz::editor
