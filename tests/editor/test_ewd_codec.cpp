/*
 * Checks that EWD documents survive a write and read unchanged, both as plain ZIP containers and
 * as password-locked streams, and that malformed input of many kinds is refused with the right
 * status and an empty result. Helpers build a sample document, unpack it with libzip, alter one
 * entry, one manifest field or one ZIP size field, and repack it with EwdZipWriter so that exactly
 * one thing is wrong. Locked inputs come from EwdCipher::encrypt at the cheapest Argon2id cost,
 * and some rows patch header bytes at fixed offsets. Further cases cover sheets split into pieces,
 * an EwdEntryCache that must give the same bytes as a fresh save, the ZIP entry limit, and a timed
 * million-character sheet.
 */
#include "editor/ewd/ewd_cipher.h"
#include "editor/ewd/ewd_codec.h"
#include "editor/ewd/ewd_entry_cache.h"
#include "editor/ewd/ewd_zip_writer.h"

#include <QColor>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>
#include <QtEndian>
#include <functional>
#include <limits>
#include <random>
#include <sodium.h>
#include <zip.h>

using namespace yz::editor;
using Status = EwdCodec::Status;

// QFETCH and addColumn need EwdContent registered as a metatype before it can be a data column.
Q_DECLARE_METATYPE(yz::editor::EwdContent)

namespace {

using Entries = QMap<QString, QByteArray>;

// Fills every field of a document with values that are easy to lose: characters outside the BMP,
// an empty unnamed sheet, negative geometry, every kind of property value, four kinds of revision
// time and two table cells. The damaged-input rows search this document's manifest for exact text,
// so changes here must keep those strings.
EwdContent everyField() {
    EwdContent c;
    // A true third member makes a sheet plain text. The damaged rows rely on the manifest then
    // holding "kind":"plain", and a plain sheet is stored as a .txt part.
    c.sheets = {
        {QStringLiteral("第一章 风起"),
         QStringLiteral("<html><body><p>天地玄黄，<b>宇宙洪荒</b>。𠀀😀</p></body></html>")},
        {QStringLiteral("人物表"), QStringLiteral("<p>林远 —— 主角</p>")},
        {QString(), QString()},
        {QStringLiteral("纯文本"), QStringLiteral("第一段\n\n<b>不是标签</b>\u00A0\u2028末行\n"), true}};
    // A current sheet other than the default shows that the index is stored, not reset.
    c.currentSheet = 1;
    EwdPage& p = c.page;
    p.paperType = 8;
    p.widthHundredthsMm = 29700;
    p.heightHundredthsMm = 42000;
    p.landscape = true;
    p.marginLeftHundredthsMm = 1000;
    p.marginTopHundredthsMm = 1500;
    p.marginRightHundredthsMm = 2000;
    p.marginBottomHundredthsMm = 3000;
    p.hasBackgroundColor = true;
    p.backgroundColorRef = 0xFFC0FFEE;
    // The explicit length of 16 keeps the embedded NUL bytes. The char* constructor would stop at
    // the first NUL.
    p.backgroundPicture = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    p.backgroundPictureMode = 2;
    c.header = {true, QStringLiteral("第{页码}页 · 砚舟"), 1};
    c.footer = {false, QStringLiteral("页脚"), 2};

    EwdObject frame;
    frame.kind = 26;
    frame.sheet = 2;
    frame.page = 3;
    // 0.1 and the other fractions have no exact binary form, so the geometry only compares equal
    // if the doubles are written in full.
    frame.geometry = QRectF(12.5, -30.25, 400.125, 0.1);
    frame.z = -4;
    frame.group = 7;
    QVariantMap nested{{QStringLiteral("内层"), QVariantList{1, QStringLiteral("二"), QByteArray("\0\1", 2)}},
                       {QStringLiteral("empty"), QVariantMap()}};
    // Each entry is a different QVariant type. The extreme values (denorm_min, max, negative
    // infinity, and 64-bit limits beyond the 2^53 that a JSON double holds exactly) fail if stored
    // as bare JSON numbers. Null, empty bytes, an empty nested map and invalid dates, times and
    // colours check that empty values keep their type.
    frame.properties = {
        {QStringLiteral("文字"), QStringLiteral("印章文字")},
        {QStringLiteral("angle"), 45.5},
        {QStringLiteral("tenth"), 0.1},
        {QStringLiteral("tiny"), std::numeric_limits<double>::denorm_min()},
        {QStringLiteral("huge"), std::numeric_limits<double>::max()},
        {QStringLiteral("inf"), -std::numeric_limits<double>::infinity()},
        {QStringLiteral("float"), 1.1f},
        {QStringLiteral("int"), -123},
        {QStringLiteral("uint"), 4000000000u},
        {QStringLiteral("int64"), std::numeric_limits<qlonglong>::min()},
        {QStringLiteral("uint64"), std::numeric_limits<qulonglong>::max()},
        {QStringLiteral("bold"), true},
        {QStringLiteral("picture"), QByteArray(300, '\0') + QByteArray("JFIF")},
        {QStringLiteral("noBytes"), QByteArray()},
        {QStringLiteral("nothing"), QVariant()},
        {QStringLiteral("nested"), nested},
        {QStringLiteral("lines"), QStringList{QStringLiteral("甲"), QString()}},
        {QStringLiteral("utc"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC)},
        {QStringLiteral("date"), QDate(1, 1, 1)},
        {QStringLiteral("noDate"), QDate()},
        {QStringLiteral("time"), QTime(8, 30, 0, 5)},
        {QStringLiteral("noTime"), QTime()},
        {QStringLiteral("rgb"), QColor(10, 20, 30, 40)},
        {QStringLiteral("hsv"), QColor::fromHsvF(0.3f, 0.5f, 0.7f)},
        {QStringLiteral("noColor"), QColor()},
        {QStringLiteral("pointF"), QPointF(1.5, -2.25)},
        {QStringLiteral("point"), QPoint(3, 4)},
        {QStringLiteral("sizeF"), QSizeF(5.5, 6)},
        {QStringLiteral("size"), QSize(7, 8)},
        {QStringLiteral("rectF"), QRectF(0.5, 1, 2, 3)},
        {QStringLiteral("rect"), QRect(1, 2, 3, 4)},
    };
    // A default-constructed object checks that defaults round-trip as well as set values.
    EwdObject bare;
    c.objects = {frame, bare};

    const QDateTime local(QDate(2026, 12, 13), QTime(13, 5, 7, 123), Qt::LocalTime);
    // Four kinds of time are used: local time, a fixed offset, a named zone and an invalid time.
    // revisionTimesKeepTheirKindOfTime checks each one by its index in this list.
    c.revisions = {
        {EwdRevision::Kind::Insertion, 0, 5, QStringLiteral("新增的句子。"), QStringLiteral("作者甲"), local},
        {EwdRevision::Kind::Deletion, 1, 0, QStringLiteral("删去"), QString(),
         QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 8 * 3600)},
        {EwdRevision::Kind::Deletion, 2, 99, QString(), QStringLiteral("乙"),
         QDateTime(QDate(2021, 7, 1), QTime(12, 0), QTimeZone("Asia/Shanghai"))},
        {EwdRevision::Kind::Insertion, 0, 0, QStringLiteral("无时间"), QStringLiteral("丙"), QDateTime()},
    };
    c.revisionMode = true;
    // The damaged-input rows match the formula text, "row":1 and this cell's serialized side flags
    // ("erased":9) in the manifest.
    c.tableCells = {
        {0, 0, 1, 2, QStringLiteral("=SUM(ABOVE)"), 0},
        {1, 2, 0, 0, QString(), EwdTableCell::Top | EwdTableCell::Right},
    };
    return c;
}

// A sheet of random Chinese characters: it hardly compresses, so its
// container spans several encryption chunks.
EwdContent incompressible(int characters) {
    // The fixed seed gives the same text on every call. For example, 60,000 characters take about
    // 180,000 bytes of UTF-8 and barely compress, which is more than the 2 × 65,536 bytes that
    // damagedInputsAreRefused_data asserts.
    std::mt19937 rng(42);
    QString text;
    text.reserve(characters);
    for (int i = 0; i < characters; ++i)
        text.append(QChar(char16_t(0x4E00 + rng() % 20000)));
    EwdContent c;
    c.sheets = {{QStringLiteral("长章"), text}};
    return c;
}

// Reads a container with libzip, independently of the codec, and returns name → bytes. It returns
// an empty map if the archive does not open, and it does not check read errors.
Entries unzip(const QByteArray& container) {
    Entries entries;
    zip_source_t* source =
        zip_source_buffer_create(container.constData(), zip_uint64_t(container.size()), 0, nullptr);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    if (!archive) {
        // libzip takes ownership of the source only when opening succeeds, so on failure the
        // caller must free it.
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        QByteArray bytes(qsizetype(st.size), '\0');
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        entries.insert(QString::fromUtf8(st.name), bytes);
    }
    // zip_discard closes a read-only archive without trying to write anything back.
    zip_discard(archive);
    return entries;
}

// Rebuilds a container with the project's own writer, so every entry has consistent sizes and CRCs
// and only the deliberate change remains. QMap iterates by key, so entries come out sorted by
// name.
QByteArray rezip(const Entries& entries) {
    EwdZipWriter zip;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        zip.add(it.key(), it.value());
    return zip.finish();
}

// Each call writes everyField() again, so callers can change their copy freely.
Entries sampleEntries() {
    return unzip(EwdCodec::write(everyField()));
}

QByteArray without(const QString& entry) {
    Entries e = sampleEntries();
    e.remove(entry);
    return rezip(e);
}

QByteArray replaced(const QString& entry, const QByteArray& bytes) {
    Entries e = sampleEntries();
    e.insert(entry, bytes);
    return rezip(e);
}

// Round-trips manifest.json through QJsonObject. The re-serialised JSON may differ in layout, but
// only the field the callback changes differs in meaning.
QByteArray withManifest(const std::function<void(QJsonObject&)>& change) {
    Entries e = sampleEntries();
    QJsonObject m = QJsonDocument::fromJson(e.value(QStringLiteral("manifest.json"))).object();
    change(m);
    e.insert(QStringLiteral("manifest.json"), QJsonDocument(m).toJson());
    return rezip(e);
}

// Writes a raw typed JSON value straight into the first object's "文字" property, bypassing the
// writer. The reader therefore meets property encodings the writer would never produce.
QByteArray withObjectProperty(const QJsonValue& typedValue) {
    Entries e = sampleEntries();
    QJsonArray objects = QJsonDocument::fromJson(e.value(QStringLiteral("objects.json"))).array();
    QJsonObject first = objects.at(0).toObject();
    QJsonObject props = first.value(QStringLiteral("properties")).toObject();
    props.insert(QStringLiteral("文字"), typedValue);
    first.insert(QStringLiteral("properties"), props);
    objects.replace(0, first);
    e.insert(QStringLiteral("objects.json"), QJsonDocument(objects).toJson());
    return rezip(e);
}

// Rewrites the uncompressed size of one entry in both its local header and
// its central directory record, as a hostile file would.
QByteArray withDeclaredSize(const QString& entry, quint32 size) {
    QByteArray zip = rezip(sampleEntries());
    const QByteArray name = entry.toUtf8();
    // The search scans for the central directory signature, which only appears after all the local
    // entries written by rezip.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        const quint16 nameLength = qFromLittleEndian<quint16>(zip.constData() + at + 28);
        if (zip.mid(at + 46, nameLength) != name)
            continue;
        qToLittleEndian<quint32>(size, zip.data() + at + 24);
        const quint32 local = qFromLittleEndian<quint32>(zip.constData() + at + 42);
        qToLittleEndian<quint32>(size, zip.data() + local + 22);
    }
    return zip;
}

// The same seed always gives the same bytes, so lockedStreamIsWholeOrDamaged can rebuild the
// expected plaintext instead of storing it.
QByteArray randomBytes(int size, quint32 seed) {
    std::mt19937 rng(seed);
    QByteArray b(size, '\0');
    for (char& c : b)
        c = char(rng() & 0xFF);
    return b;
}

EwdKey::Cost cheapCost() {
    // libsodium's minimum Argon2id limits make each key derivation cheap enough for many data
    // rows.
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

// Damaged breaks out of the switch to the shared message after it, so any unlisted value gets the
// same text.
QString expectedMessage(Status status) {
    switch (status) {
    case Status::Ok:
        return QString();
    case Status::NeedsPassword:
        return QStringLiteral("该文档需要密码。");
    case Status::WrongPassword:
        return QStringLiteral("密码错误，无法打开该文档。");
    case Status::TooNew:
        return QStringLiteral("该文档由更新版本的砚舟创建，无法打开。");
    case Status::Damaged:
        break;
    }
    return QStringLiteral("文件已损坏或不是砚舟文档。");
}

// The password mixes CJK characters and a space. The wrong password used later differs only in the
// case of its last letter.
const QString password = QStringLiteral("月下独酌 pass");

// Where the protected file's header keeps its fields (see ewd_cipher.h).
constexpr int headerVersionAt = 8;
// The header stores a little-endian 64-bit memory limit here, and greedy in
// damagedInputsAreRefused_data overwrites it.
constexpr int memLimitAt = 22;
// keyDerivedOnceServesManySaves expects all but the last 24 of these 70 bytes to match between two
// saves with one key.
constexpr int headerSize = 70;
// These are the 17 bytes that sit right after the header and follow each chunk. For example, one
// full chunk and its tag take 65,536 + 17 bytes in the offset arithmetic below.
constexpr int tagSize = 17;
constexpr int chunkSize = 64 * 1024;

} // namespace

// QtTest runs each private slot in order. A slot named X_data fills the rows that slot X then runs
// once per row.
class TestEwdCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripKeepsEveryField_data() {
        QTest::addColumn<EwdContent>("content");
        QTest::newRow("every field") << everyField();
        QTest::newRow("defaults") << EwdContent();
        EwdContent noSheets = everyField();
        noSheets.sheets.clear();
        // With no sheets, an index of 1 would point at nothing, so it is reset to keep the content
        // comparable after a round trip.
        noSheets.currentSheet = 0;
        QTest::newRow("no sheets") << noSheets;
    }

    void roundTripKeepsEveryField() {
        QFETCH(EwdContent, content);
        const QByteArray bytes = EwdCodec::write(content);
        // A plain container must start with the ZIP local file header signature.
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        QVERIFY(!EwdCodec::isProtected(bytes));
        const EwdCodec::ReadResult r = EwdCodec::read(bytes);
        QCOMPARE(r.status, Status::Ok);
        QVERIFY(r.message.isEmpty());
        QVERIFY(!r.wasProtected);
        QCOMPARE(r.content.sheets, content.sheets);
        QCOMPARE(r.content.page, content.page);
        // Objects and revisions are compared piece by piece before the whole, so a failure names
        // the field that differs.
        QCOMPARE(r.content.objects.size(), content.objects.size());
        for (qsizetype i = 0; i < content.objects.size(); ++i)
            QCOMPARE(r.content.objects[i].properties, content.objects[i].properties);
        QCOMPARE(r.content.revisions, content.revisions);
        // The final equality also covers the header, footer, revision mode and table cells, which
        // are not compared one by one above.
        QVERIFY(r.content == content);
        // Same content, same bytes: saving an unchanged chapter is stable.
        QCOMPARE(EwdCodec::write(r.content), bytes);
    }

    void revisionTimesKeepTheirKindOfTime() {
        const EwdCodec::ReadResult r = EwdCodec::read(EwdCodec::write(everyField()));
        // The indices follow the order of everyField().revisions: local, offset, named zone and
        // invalid.
        QCOMPARE(r.content.revisions[0].time.timeSpec(), Qt::LocalTime);
        QCOMPARE(r.content.revisions[1].time.offsetFromUtc(), 8 * 3600);
        QCOMPARE(r.content.revisions[2].time.timeZone().id(), QByteArray("Asia/Shanghai"));
        QVERIFY(!r.content.revisions[3].time.isValid());
    }

    void zeroBytesAreOneEmptySheet() {
        // Zero bytes count as a new, unprotected document even when a password is given. The
        // result is one empty sheet named "Sheet1" and default page settings.
        const EwdCodec::ReadResult r = EwdCodec::read(QByteArray(), password);
        QCOMPARE(r.status, Status::Ok);
        QVERIFY(!r.wasProtected);
        QCOMPARE(r.content.sheets, (QList<EwdSheet>{{QStringLiteral("Sheet1"), QString()}}));
        QCOMPARE(r.content.currentSheet, 0);
        QCOMPARE(r.content.page, EwdPage());
        QVERIFY(r.content.objects.isEmpty() && r.content.revisions.isEmpty());
    }

    // Checks that a password write hides the content, opens only with the right password, and
    // reports which kind of failure occurred.
    void protectedRoundTrip() {
        const EwdContent content = everyField();
        const QByteArray bytes = EwdCodec::write(content, password);
        QVERIFY(EwdCodec::isProtected(bytes));
        // Nothing of the text, the container or the password shows through.
        QVERIFY(!bytes.contains(password.toUtf8()));
        QVERIFY(!bytes.contains("PK\x03\x04"));
        QVERIFY(!bytes.contains(QStringLiteral("印章文字").toUtf8()));
        QVERIFY(!bytes.contains("manifest"));

        const EwdCodec::ReadResult ok = EwdCodec::read(bytes, password);
        QCOMPARE(ok.status, Status::Ok);
        QVERIFY(ok.wasProtected);
        QVERIFY(ok.content == content);

        const EwdCodec::ReadResult wrong = EwdCodec::read(bytes, QStringLiteral("月下独酌 pasS"));
        QCOMPARE(wrong.status, Status::WrongPassword);
        QCOMPARE(wrong.message, expectedMessage(Status::WrongPassword));
        QVERIFY(wrong.wasProtected);
        // A failed read leaves the content empty instead of partly filled.
        QVERIFY(wrong.content.sheets.isEmpty());

        const EwdCodec::ReadResult none = EwdCodec::read(bytes);
        QCOMPARE(none.status, Status::NeedsPassword);
        QCOMPARE(none.message, expectedMessage(Status::NeedsPassword));
        QVERIFY(none.wasProtected);

        // A fresh salt each time: equal documents do not look equal.
        QVERIFY(EwdCodec::write(content, password) != bytes);
        // A password given for an unprotected file is simply not needed.
        const EwdCodec::ReadResult plain = EwdCodec::read(EwdCodec::write(content), password);
        QCOMPARE(plain.status, Status::Ok);
        QVERIFY(!plain.wasProtected);
    }

    void keyDerivedOnceServesManySaves() {
        const EwdContent content = everyField();
        // Derivation runs once with the cheapest cost. Both writes reuse the key without paying
        // for Argon2id again.
        const EwdKey key = EwdKey::derive(password, cheapCost());
        QVERIFY(key.isValid());
        const QByteArray first = EwdCodec::write(content, key);
        const QByteArray second = EwdCodec::write(content, key);
        // Same key, yet each file has its own stream header and so its own nonces.
        QVERIFY(first != second);
        // Only the last 24 header bytes and what follows differ between the two saves, so the salt
        // and cost fields are shared with the key.
        QCOMPARE(first.left(headerSize - 24), second.left(headerSize - 24));
        for (const QByteArray& bytes : {first, second}) {
            const EwdCodec::ReadResult r = EwdCodec::read(bytes, password);
            QCOMPARE(r.status, Status::Ok);
            QVERIFY(r.content == content);
            QCOMPARE(EwdCodec::read(bytes, QStringLiteral("别的")).status, Status::WrongPassword);
        }
        // No key, or one too costly for any reader to accept: nothing written.
        QVERIFY(EwdCodec::write(content, EwdKey()).isEmpty());
        // derive accepts an opslimit of 5, and only write refuses it, so a valid key alone does
        // not guarantee a file can be written.
        const EwdKey greedy = EwdKey::derive(password, {5, crypto_pwhash_argon2id_MEMLIMIT_MIN});
        QVERIFY(greedy.isValid());
        QVERIFY(EwdCodec::write(content, greedy).isEmpty());
    }

    void damagedInputsAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Status>("status");

        const QByteArray plain = EwdCodec::write(everyField());
        // The cuts cover one byte; the bare 4-byte signature; 30 bytes, the fixed size of a local
        // header without its name; half the file; the file less its minimal 22-byte end record;
        // and the file less one byte.
        for (const qsizetype cut : {qsizetype(1), qsizetype(4), qsizetype(30), plain.size() / 2,
                                    plain.size() - 22, plain.size() - 1})
            QTest::addRow("truncated to %lld", qlonglong(cut))
                << plain.left(cut) << QString() << Status::Damaged;
        QTest::newRow("random bytes") << randomBytes(4096, 1) << QString() << Status::Damaged;
        QTest::newRow("zip magic then noise")
            << QByteArray("PK\x03\x04") + randomBytes(600, 2) << QString() << Status::Damaged;
        QTest::newRow("plain text") << QStringLiteral("第一章\r\n正文").toUtf8() << QString()
                                    << Status::Damaged;
        QTest::newRow("zip of other files")
            << rezip({{QStringLiteral("readme.txt"), "hello"}}) << QString() << Status::Damaged;
        {
            Entries entries = unzip(plain);
            QByteArray manifest = entries.value(QStringLiteral("manifest.json"));
            // QVERIFY makes sure the replace really has text to change. Otherwise the row would
            // silently test the unchanged document.
            QVERIFY(manifest.contains("\"kind\":\"plain\""));
            manifest.replace("\"kind\":\"plain\"", "\"kind\":\"markdown\"");
            entries.insert(QStringLiteral("manifest.json"), manifest);
            QTest::newRow("unknown sheet kind") << rezip(entries) << QString() << Status::Damaged;
        }
        // Table cells: a side flag this version does not know, a formula
        // that is no text, a negative row.
        for (const auto& [from, to] : {std::pair{"\"erased\":9", "\"erased\":99"},
                                       std::pair{"\"formula\":\"=SUM(ABOVE)\"", "\"formula\":7"},
                                       std::pair{"\"row\":1", "\"row\":-1"}}) {
            Entries entries = unzip(plain);
            QByteArray manifest = entries.value(QStringLiteral("manifest.json"));
            QVERIFY2(manifest.contains(from), from);
            manifest.replace(from, to);
            entries.insert(QStringLiteral("manifest.json"), manifest);
            QTest::addRow("table cell %s", to) << rezip(entries) << QString() << Status::Damaged;
        }
        QTest::newRow("no manifest") << without(QStringLiteral("manifest.json")) << QString()
                                     << Status::Damaged;
        QTest::newRow("no objects") << without(QStringLiteral("objects.json")) << QString()
                                    << Status::Damaged;
        QTest::newRow("no revisions")
            << without(QStringLiteral("revisions.json")) << QString() << Status::Damaged;
        QTest::newRow("no sheet part")
            << without(QStringLiteral("sheets/1.html")) << QString() << Status::Damaged;
        // The only document entry holding raw bytes is removed. Every other entry is still
        // present.
        QTest::newRow("no picture") << without(QStringLiteral("media/0.bin")) << QString() << Status::Damaged;
        QTest::newRow("manifest not json")
            << replaced(QStringLiteral("manifest.json"), "{\"format\":") << QString() << Status::Damaged;
        QTest::newRow("manifest an array")
            << replaced(QStringLiteral("manifest.json"), "[1,2]") << QString() << Status::Damaged;
        // Removing sheets shows that a higher version is reported as TooNew even when the rest of
        // the layout would not parse.
        QTest::newRow("version 99") << withManifest([](QJsonObject& m) {
            m.insert(QStringLiteral("version"), 99);
            m.remove(QStringLiteral("sheets")); // a newer layout may lack what we expect
        }) << QString() << Status::TooNew;
        QTest::newRow("version 0") << withManifest([](QJsonObject& m) {
            m.insert(QStringLiteral("version"), 0);
        }) << QString() << Status::Damaged;
        QTest::newRow("version text")
            << withManifest([](QJsonObject& m) { m.insert(QStringLiteral("version"), QStringLiteral("1")); })
            << QString() << Status::Damaged;
        QTest::newRow("other format") << withManifest([](QJsonObject& m) {
            m.insert(QStringLiteral("format"), QStringLiteral("other"));
        }) << QString() << Status::Damaged;
        QTest::newRow("sheet part outside sheets") << withManifest([](QJsonObject& m) {
            m.insert(QStringLiteral("sheets"),
                     QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("x")},
                                            {QStringLiteral("part"), QStringLiteral("manifest.json")}}});
        }) << QString() << Status::Damaged;
        QTest::newRow("field of wrong type")
            << withManifest([](QJsonObject& m) { m.insert(QStringLiteral("revisionMode"), 1); }) << QString()
            << Status::Damaged;
        // 2147483648 is INT_MAX + 1, the smallest whole number that no longer fits in an int.
        QTest::newRow("int out of range")
            << withManifest([](QJsonObject& m) { m.insert(QStringLiteral("currentSheet"), 2147483648.0); })
            << QString() << Status::Damaged;
        QTest::newRow("unknown property type")
            << withObjectProperty(QJsonObject{{QStringLiteral("type"), QStringLiteral("qimage")}})
            << QString() << Status::Damaged;
        // A bytes property may not point at a structural entry such as the manifest.
        QTest::newRow("bytes from the manifest")
            << withObjectProperty(QJsonObject{{QStringLiteral("type"), QStringLiteral("bytes")},
                                              {QStringLiteral("entry"), QStringLiteral("manifest.json")}})
            << QString() << Status::Damaged;
        // 0x7FFFFFF0 is close to 2 GiB. The row expects Damaged, not an attempt to read that much.
        QTest::newRow("huge declared size")
            << withDeclaredSize(QStringLiteral("sheets/0.html"), 0x7FFFFFF0u) << QString() << Status::Damaged;
        // objects.json gets a size larger than it is (5,000) and then smaller (10), each in both
        // headers.
        QTest::newRow("size a little larger")
            << withDeclaredSize(QStringLiteral("objects.json"), 5000) << QString() << Status::Damaged;
        QTest::newRow("size a little smaller")
            << withDeclaredSize(QStringLiteral("objects.json"), 10) << QString() << Status::Damaged;
        // A picture is not parsed, so only the size and CRC checks stand
        // between a lying header and a silently cut or padded picture.
        QTest::newRow("picture shorter than it is")
            << withDeclaredSize(QStringLiteral("media/0.bin"), 4) << QString() << Status::Damaged;
        QTest::newRow("picture longer than it is")
            << withDeclaredSize(QStringLiteral("media/0.bin"), 40) << QString() << Status::Damaged;

        // Protected files; the cheapest KDF cost keeps these rows fast.
        const QByteArray container = EwdCodec::write(incompressible(60000));
        // More than two chunks of container means the flipped, cut and appended rows act on a
        // stream with several chunks.
        QVERIFY(container.size() > 2 * chunkSize);
        const QByteArray locked = EwdCipher::encrypt(container, password, cheapCost());
        QByteArray flipped = locked;
        // Flips one bit halfway through the file, which lands inside chunk data, not the header.
        flipped[locked.size() / 2] = char(flipped[locked.size() / 2] ^ 0x10);
        QByteArray newer = locked;
        // The header's version byte is set to 2, which is expected to read as TooNew instead of
        // Damaged.
        newer[headerVersionAt] = 2;
        QByteArray greedy = locked;
        // 4 << 30 bytes is a 4 GiB memory limit, which the reader refuses as Damaged.
        qToLittleEndian<quint64>(quint64(4) << 30, greedy.data() + memLimitAt);
        // For example, 70 + 17 + 65,536 + 17 = 65,640 bytes is the header, the record after it and
        // the first full chunk. Cutting there ends the stream on a chunk boundary.
        const qsizetype oneChunk = headerSize + tagSize + chunkSize + tagSize;
        QTest::newRow("locked, flipped byte") << flipped << password << Status::Damaged;
        QTest::newRow("locked, cut at chunk end") << locked.left(oneChunk) << password << Status::Damaged;
        QTest::newRow("locked, last byte cut") << locked.chopped(1) << password << Status::Damaged;
        QTest::newRow("locked, bytes appended")
            << locked + QByteArray(17, 'x') << password << Status::Damaged;
        QTest::newRow("locked, header only") << locked.left(headerSize) << password << Status::Damaged;
        // Eight bytes are exactly the magic, so isProtected is true, yet with no password the
        // result is Damaged, not NeedsPassword.
        QTest::newRow("locked, magic only") << locked.left(8) << QString() << Status::Damaged;
        QTest::newRow("locked, newer header") << newer << password << Status::TooNew;
        QTest::newRow("locked, 4 GiB KDF memory") << greedy << password << Status::Damaged;
        QTest::newRow("locked, wrong password") << locked << QStringLiteral("x") << Status::WrongPassword;
        QTest::newRow("locked, no password") << locked << QString() << Status::NeedsPassword;
        // Both of these decrypt correctly, but the plaintext is not a document, so success in the
        // cipher alone does not make the read Ok.
        QTest::newRow("locked, empty container")
            << EwdCipher::encrypt(QByteArray(), password, cheapCost()) << password << Status::Damaged;
        QTest::newRow("locked, random container")
            << EwdCipher::encrypt(randomBytes(100, 3), password, cheapCost()) << password << Status::Damaged;
    }

    // Every refused row must also report protection exactly as isProtected does and leave the
    // content equal to a default EwdContent.
    void damagedInputsAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, password);
        QFETCH(Status, status);
        const EwdCodec::ReadResult r = EwdCodec::read(bytes, password);
        QCOMPARE(r.status, status);
        QCOMPARE(r.message, expectedMessage(status));
        QCOMPARE(r.wasProtected, EwdCodec::isProtected(bytes));
        QCOMPARE(r.content, EwdContent());
    }

    // The stream itself must prove it is whole, whatever it carries: a
    // prefix of some other payload could well look complete.
    void lockedStreamIsWholeOrDamaged_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        // A payload of 3 × 65,536 bytes fills three chunks exactly. first is where the first chunk
        // starts, and chunk is one chunk plus its tag.
        const QByteArray locked = EwdCipher::encrypt(randomBytes(3 * chunkSize, 5), password, cheapCost());
        const qsizetype first = headerSize + tagSize;
        const qsizetype chunk = chunkSize + tagSize;
        QByteArray swapped = locked;
        // The first two data chunks trade places. Each still holds valid bytes, so only the order
        // is wrong.
        swapped.replace(first, chunk, locked.mid(first + chunk, chunk));
        swapped.replace(first + chunk, chunk, locked.mid(first, chunk));
        QByteArray dropped = locked;
        dropped.remove(first + chunk, chunk);
        QTest::newRow("whole") << locked << true;
        QTest::newRow("cut after a chunk") << locked.left(first + 2 * chunk) << false;
        QTest::newRow("chunk dropped") << dropped << false;
        QTest::newRow("chunks swapped") << swapped << false;
        // Repeating the final tag adds 17 plausible-looking bytes after the real end.
        QTest::newRow("bytes appended") << locked + locked.right(tagSize) << false;
    }

    void lockedStreamIsWholeOrDamaged() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        // Calls the cipher directly so that no ZIP parsing can catch the damage instead.
        const EwdCipher::Decrypted d = EwdCipher::decrypt(bytes, password);
        QCOMPARE(d.status, ok ? EwdCipher::Status::Ok : EwdCipher::Status::Damaged);
        QCOMPARE(d.plain, ok ? randomBytes(3 * chunkSize, 5) : QByteArray());
    }

    void lockedMultiChunkRoundTrip() {
        const EwdContent content = incompressible(60000);
        // Encrypts with the cheap cost, then reads through the codec. The codec accepts the cost
        // fields stored in the header.
        const QByteArray locked = EwdCipher::encrypt(EwdCodec::write(content), password, cheapCost());
        const EwdCodec::ReadResult r = EwdCodec::read(locked, password);
        QCOMPARE(r.status, Status::Ok);
        QVERIFY(r.content == content);
    }

    void isProtected_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("plain") << EwdCodec::write(EwdContent()) << false;
        QTest::newRow("locked") << EwdCipher::encrypt("x", password, cheapCost()) << true;
        // Seven bytes are one short of the 8-byte magic, so they must not count as protected.
        QTest::newRow("magic cut short") << QByteArray("YZEWDEN") << false;
        QTest::newRow("random") << randomBytes(64, 4) << false;
    }

    void isProtected() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, expected);
        QCOMPARE(EwdCodec::isProtected(bytes), expected);
    }

    // Long sheets are converted and compressed piece by piece: a character
    // outside the BMP cut at a piece's edge, or an edge falling exactly on
    // the end, must still read back whole.
    void longSheetsReadBackWhole_data() {
        QTest::addColumn<QString>("text");
        // One character from outside the BMP, which is two UTF-16 units.
        const QString pair = QStringLiteral("\U00020000");
        // With pieces of 16,384 units, a count of 16,383 puts the pair across the first edge,
        // 16,384 puts it just after that edge, and 49,151 puts it across the third edge.
        for (const qsizetype before : {qsizetype(16383), qsizetype(16384), qsizetype(3 * 16384 - 1)})
            QTest::addRow("pair after %lld characters", qlonglong(before))
                << QString(before, QChar(0x6587)) + pair + QString(20000, QLatin1Char('x')) + pair;
        // 32,768 characters end exactly on the second edge, so no empty final piece may be added
        // or lost.
        QTest::newRow("exactly two pieces") << QString(2 * 16384, QChar(0x5B57));
        // A long line is cut every 65,536 characters when no line ends.
        QTest::newRow("pair across the cut of a long line")
            << QString(65535, QChar(0x6587)) + pair + QString(70000, QChar(0x5B57));
        QTest::newRow("empty") << QString();
        // 40,000 pairs make 80,000 UTF-16 units, so every piece edge falls between or inside
        // pairs.
        QTest::newRow("only pairs") << pair.repeated(40000);
    }
    void longSheetsReadBackWhole() {
        QFETCH(QString, text);
        EwdContent content;
        // The same text goes in as a plain sheet and as a rich sheet, so both kinds of part are
        // split.
        content.sheets = {{QStringLiteral("长章"), text, true}, {QStringLiteral("富文本"), text}};
        const QByteArray bytes = EwdCodec::write(content);
        const EwdCodec::ReadResult r = EwdCodec::read(bytes);
        QCOMPARE(r.status, Status::Ok);
        QVERIFY(r.content.sheets == content.sheets);
        // The reader above checked every CRC; a plain ZIP reader sees the text.
        const Entries entries = unzip(bytes);
        // The plain sheet is stored at sheets/0.txt as UTF-8 exactly, with no escaping.
        QCOMPARE(entries.value(QStringLiteral("sheets/0.txt")), text.toUtf8());
        // The same text gives the same bytes: an unchanged chapter saves alike.
        QCOMPARE(EwdCodec::write(content), bytes);
    }

    // A save compresses again only the pieces an edit touched, and still
    // writes exactly the bytes a save from scratch writes: a piece taken
    // from the cache that is not the text's own would be text lost.
    void cachedSavesMatchFreshOnes_data() {
        QTest::addColumn<int>("edit");
        // mostCompressed is an upper bound on the characters the cached save compresses again. A
        // value of -1 skips that check.
        QTest::addColumn<qsizetype>("mostCompressed");
        QTest::newRow("a character typed mid-text") << 0 << qsizetype(70000);
        QTest::newRow("a character typed at the start") << 1 << qsizetype(70000);
        QTest::newRow("text added at the end") << 2 << qsizetype(70000);
        QTest::newRow("a passage deleted across pieces") << 3 << qsizetype(140000);
        QTest::newRow("a passage pasted twice") << 4 << qsizetype(200000);
        QTest::newRow("every line joined") << 5 << qsizetype(-1);
        QTest::newRow("all text deleted") << 6 << qsizetype(0);
        QTest::newRow("one character replaced, same length") << 7 << qsizetype(70000);
        QTest::newRow("a picture changed in one byte") << 8 << qsizetype(0);
        QTest::newRow("a line break typed into a very long line") << 9 << qsizetype(-1);
    }
    void cachedSavesMatchFreshOnes() {
        QFETCH(int, edit);
        QFETCH(qsizetype, mostCompressed);
        // Fixed-seed lines of 10 to 309 characters with newlines, about 400,000 characters in all,
        // give many pieces cut at line ends.
        std::mt19937 rng(7);
        QString text;
        while (text.size() < 400000) {
            const int length = 10 + int(rng() % 300);
            for (int i = 0; i < length; ++i)
                text += QChar(char16_t(0x4E00 + rng() % 3500));
            text += QLatin1Char('\n');
        }
        QByteArray picture(100000, '\0');
        for (char& byte : picture)
            byte = char(rng());
        EwdContent content;
        content.sheets = {{QStringLiteral("正文"), text, true}, {QStringLiteral("富文本"), text.left(50000)}};
        content.page.backgroundPicture = picture;

        EwdEntryCache cache;
        QCOMPARE(EwdCodec::write(content, QString(), &cache), EwdCodec::write(content));
        // An empty cache compresses every sheet character, so the count is the plain sheet plus
        // the 50,000-character rich sheet. The picture adds nothing to this character count.
        QCOMPARE(cache.compressedCharacters(), text.size() + 50000);

        // A reference, so each edit below changes the first sheet in place.
        QString& sheet = content.sheets[0].html;
        switch (edit) {
        case 0:
            sheet.insert(200000, QChar(0x5B57));
            break;
        case 1:
            sheet.prepend(QChar(0x5B57));
            break;
        case 2:
            sheet.append(QStringLiteral("又一段。\n"));
            break;
        case 3:
            sheet.remove(150000, 60000);
            break;
        case 4:
            sheet.insert(300000, sheet.mid(10000, 90000).repeated(2));
            break;
        case 5:
            sheet.replace(QLatin1Char('\n'), QChar(0x3002));
            break;
        case 6:
            sheet.clear();
            break;
        case 7:
            // Moves the character one step within the 3,500-character range, wrapping at the end,
            // so the length stays the same and the character always changes. For example, 0x4E00 +
            // 3499 becomes 0x4E00.
            sheet[250000] = QChar(0x4E00 + (sheet.at(250000).unicode() - 0x4E00 + 1) % 3500);
            break;
        case 8:
            // Flips one bit of the picture. The expected bound of 0 says no sheet text should be
            // compressed again.
            content.page.backgroundPicture[50000] = char(content.page.backgroundPicture.at(50000) ^ 1);
            break;
        case 9: {
            // Pieces cut for length inside a 200,000-character line, saved;
            // then the line broken: where its end falls decided those cuts.
            for (qsizetype i = 100000; i < 300000; ++i) {
                if (sheet.at(i) == QLatin1Char('\n'))
                    sheet[i] = QChar(0x3002);
            }
            QCOMPARE(EwdCodec::write(content, QString(), &cache), EwdCodec::write(content));
            sheet.insert(230000, QLatin1Char('\n'));
            break;
        }
        }
        // However much came from the cache, the bytes must equal a save from scratch.
        const QByteArray cached = EwdCodec::write(content, QString(), &cache);
        QCOMPARE(cached, EwdCodec::write(content));
        if (mostCompressed >= 0)
            QVERIFY2(cache.compressedCharacters() <= mostCompressed,
                     qPrintable(QString::number(cache.compressedCharacters())));
        const EwdCodec::ReadResult r = EwdCodec::read(cached);
        QCOMPARE(r.status, Status::Ok);
        QVERIFY(r.content.sheets == content.sheets);
        QCOMPARE(r.content.page.backgroundPicture, content.page.backgroundPicture);
        // A plain ZIP reader checks the joined CRC too.
        QCOMPARE(unzip(cached).value(QStringLiteral("sheets/0.txt")), sheet.toUtf8());
        // Nothing changed since: nothing is compressed.
        QCOMPARE(EwdCodec::write(content, QString(), &cache), cached);
        // The counter reflects only the latest save, so an unchanged document reads 0 here.
        QCOMPARE(cache.compressedCharacters(), qsizetype(0));
    }

    // The archive's end record counts entries in 16 bits: one more entry
    // than fits is refused rather than written with a wrong count.
    void tooManyEntriesAreRefused() {
        EwdZipWriter full;
        // 0xFFFF, or 65,535, entries is the most the 16-bit count in the end record can hold. Each
        // one must be accepted.
        for (int i = 0; i < 0xFFFF; ++i)
            QVERIFY(full.add(QStringLiteral("media/%1.bin").arg(i), QByteArray(1, char(i))));
        const QByteArray bytes = full.finish();
        QCOMPARE(unzip(bytes).size(), 0xFFFF);
        EwdZipWriter over;
        for (int i = 0; i < 0xFFFF; ++i)
            over.add(QStringLiteral("media/%1.bin").arg(i), QByteArray());
        // The 65,536th entry is refused.
        QVERIFY(!over.add(QStringLiteral("media/last.bin"), QByteArray("x")));
        // After a refused add, finish writes nothing at all, not an archive with a wrong count.
        QVERIFY(over.finish().isEmpty());
    }

    // Not a timed assertion: the figure is printed for whoever watches it.
    void millionCharacterSheet() {
        // Paragraphs of characters drawn from the 3,500 most common ones:
        // harder to compress than real prose, so the figure errs high.
        std::mt19937 rng(1);
        // For example, each paragraph is 3 + 80 + 5 = 88 characters, so the loop overshoots
        // 1,000,000 by at most 87. The reservation of 1,000,100 covers that, and truncate cuts off
        // the overshoot, which may split the last tag.
        QString text;
        text.reserve(1000100);
        while (text.size() < 1000000) {
            text += QStringLiteral("<p>");
            for (int i = 0; i < 80; ++i)
                text += QChar(char16_t(0x4E00 + rng() % 3500));
            text += QStringLiteral("。</p>");
        }
        text.truncate(1000000);
        EwdContent content;
        content.sheets = {{QStringLiteral("长章"), text}};
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = EwdCodec::write(content);
        // restart returns the write time and resets the timer, so elapsed gives the read time
        // alone.
        const qint64 written = timer.restart();
        const EwdCodec::ReadResult r = EwdCodec::read(bytes);
        const qint64 read = timer.elapsed();
        QCOMPARE(r.status, Status::Ok);
        QVERIFY(r.content == content);
        qInfo("1,000,000 characters: write %lld ms, read %lld ms, %lld bytes", written, read,
              qlonglong(bytes.size()));
    }
};

// The GUI-less main uses QCoreApplication. The .moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(TestEwdCodec)
#include "test_ewd_codec.moc"
