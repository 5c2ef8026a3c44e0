/*
 * Unpacks a ZIP container held in memory into named entries, changes one entry chosen at random,
 * and packs all entries again with EwdZipWriter. An entry whose bytes parse as a JSON object or
 * array is changed as a tree by mutateValue. mutateValue walks down through randomly chosen keys
 * or indices and, where the walk stops, puts in a value from replacement. Any other entry is
 * either dropped or cut short. Every random choice goes through below, so a given seed replays the
 * same sequence of changes. unpack is static and mutate takes the entries by value, so one
 * unpacked list can be mutated many times.
 */
#include "entry_mutator.h"

#include "editor/ewd/ewd_zip_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <zip.h>

namespace yz::editor::fuzz {

// Returns an empty list when libzip cannot parse the bytes, and callers take that to mean the
// input is not a container. Entries whose stat or open fails are skipped, so the list can be
// shorter than the archive's entry count.
EntryMutator::Entries EntryMutator::unpack(const QByteArray& container) {
    Entries entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(container.constData(), zip_uint64_t(container.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // The error struct only holds details for a message, so it is released at once; a failure is
    // reported only by the empty list.
    zip_error_fini(&error);
    if (!archive) {
        // After a failed open the source still belongs to this code and must be freed here. Once
        // zip_open_from_source succeeds, the archive owns the source and zip_discard releases
        // both.
        if (source)
            zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_file_t* file = zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0
                               ? zip_fopen_index(archive, zip_uint64_t(i), 0)
                               : nullptr;
        if (!file)
            continue;
        // Inputs are fuzzed: believe no size field beyond what seeds hold.
        QByteArray bytes(qsizetype(qMin<zip_uint64_t>(st.size, 1024 * 1024)), '\0');
        const zip_int64_t got = zip_fread(file, bytes.data(), zip_uint64_t(bytes.size()));
        // zip_fread returns -1 on error, which the qMax turns into an empty entry. A short read
        // keeps only the bytes actually read.
        bytes.truncate(qMax<qsizetype>(0, qsizetype(got)));
        zip_fclose(file);
        entries.append({QString::fromUtf8(st.name), bytes});
    }
    // Discarded rather than closed: the archive was opened read-only, and nothing is to be written
    // back.
    zip_discard(archive);
    return entries;
}

// Picks one of 14 cases with equal chance: null, a bool, numbers of different size and sign, an
// empty string, two entry names, an array of mixed types, a small object naming a type and an
// entry index, a type name, or a fixed object of odd fields. Because below(14) is at most 13, the
// default branch is reached only by 13.
QJsonValue EntryMutator::replacement() {
    switch (below(14)) {
    case 0:
        return QJsonValue::Null;
    case 1:
        return true;
    case 2:
        return 0;
    case 3:
        return -1;
    case 4:
        return 2147483648.0;
    case 5:
        return 1e300;
    case 6:
        return 0.5;
    case 7:
        return QString();
    case 8:
        return QStringLiteral("media/0.bin");
    case 9:
        return QStringLiteral("manifest.json");
    case 10:
        return QJsonArray{1, QStringLiteral("二")};
    case 11:
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("bytes")}, {QStringLiteral("entry"), 3}};
    case 12: {
        static constexpr const char* types[] = {
            "null",       "bool", "int", "uint",     "int64", "uint64", "double", "float",  "string", "bytes",
            "stringList", "list", "map", "dateTime", "date",  "time",   "color",  "pointF", "rectF",  "size"};
        // below(20) indexes the 20 names, so every name can come up and the index never runs past
        // the array.
        return QString::fromLatin1(types[below(int(std::size(types)))]);
    }
    default:
        return QJsonObject{{QStringLiteral("ms"), QStringLiteral("-9223372036854775808")},
                           {QStringLiteral("clock"), QStringLiteral("zone")},
                           {QStringLiteral("zone"), QStringLiteral("../../etc/passwd")},
                           {QStringLiteral("offset"), 99999}};
    }
}

// A scalar always ends the walk; a container ends it on a one-in-four draw or when depth is past
// 12. Otherwise one member is removed, duplicated or mutated one level deeper. Because of the
// depth check, at most 13 levels are entered even on deeply nested input. The object or array is
// changed as a local copy and returned.
QJsonValue EntryMutator::mutateValue(const QJsonValue& value, int depth) {
    const bool container = value.isObject() || value.isArray();
    if (!container || below(4) == 0 || depth > 12)
        return replacement();
    if (value.isObject()) {
        QJsonObject o = value.toObject();
        // An empty container has no member to pick, so it is replaced whole.
        if (o.isEmpty())
            return replacement();
        // QJsonObject keeps its keys sorted, so a given generator state picks the same key on
        // every run.
        const QString key = o.keys().at(below(int(o.size())));
        if (below(6) == 0)
            o.remove(key);
        else
            o.insert(key, mutateValue(o.value(key), depth + 1));
        return o;
    }
    QJsonArray a = value.toArray();
    if (a.isEmpty())
        return replacement();
    const int at = below(int(a.size()));
    // Of the five draws, one removes the element, one appends a copy of it, and three recurse into
    // it.
    switch (below(5)) {
    case 0:
        a.removeAt(at);
        break;
    case 1:
        a.append(a.at(at)); // the same part or picture named twice
        break;
    default:
        a.replace(at, mutateValue(a.at(at), depth + 1));
        break;
    }
    return a;
}

// Changes only the entry at index which, then packs the whole list. An empty list gives empty
// bytes, which the custom mutator takes as no result.
QByteArray EntryMutator::mutate(Entries entries) {
    if (entries.isEmpty())
        return {};
    const int which = below(int(entries.size()));
    QByteArray& bytes = entries[which].second;
    // Bytes that are not JSON give a null document, so neither test holds, and the entry falls to
    // the removal or truncation branch.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (doc.isObject() || doc.isArray()) {
        const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        const QJsonValue changed = mutateValue(root, 0);
        // A root replaced by a scalar cannot form a QJsonDocument, so it is written as the
        // scalar's text. For example, -1 becomes the two bytes "-1" and true becomes "true".
        if (changed.isObject())
            bytes = QJsonDocument(changed.toObject()).toJson(QJsonDocument::Compact);
        else if (changed.isArray())
            bytes = QJsonDocument(changed.toArray()).toJson(QJsonDocument::Compact);
        else
            bytes = changed.toVariant().toString().toUtf8();
    } else if (below(2) == 0) {
        entries.removeAt(which); // a part or picture gone missing
    } else {
        // below(n) is less than n, so a non-empty entry always loses at least its last byte; an
        // empty one stays empty because below(0) is 0.
        bytes.truncate(below(int(bytes.size())));
    }
    // Packing again through the writer gives every entry a matching CRC, which raw byte changes to
    // the container would break.
    EwdZipWriter zip;
    for (const auto& [name, content] : entries)
        zip.add(name, content);
    return zip.finish();
}

} // namespace yz::editor::fuzz
