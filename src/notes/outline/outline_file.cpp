/*
 * Reads and writes the outline file of one folder. The file is a header line followed by JSON
 * holding the folder's own outline, the outline and status of each entry keyed by name, and a list
 * of the outlines of removed entries. read() reports the file as Missing, Unreadable or Read.
 * update() reads the file, applies a change and writes it back, and it refuses to touch an
 * unreadable file, so its content is never replaced. Entries with neither an outline nor a
 * non-draft status are dropped, and default values are left out of the JSON. Removed entries are
 * kept newest first, up to a cap, and can be returned by name.
 */
#include "outline_file.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace yz::notes {

namespace {

// The first line names what the file is, so a file that only happens to have
// this name is never taken for outlines (nor written over).
const QByteArray kHeader = QByteArrayLiteral("砚舟大纲 1");
// Far more than a volume's outlines need; anything bigger is not ours.
constexpr qint64 kMaxBytes = 32 * 1024 * 1024;
// Outlines of deleted entries kept for their return; older ones go.
constexpr qsizetype kKeptRemoved = 200;

QString unreadable(const QString& path, const QString& why) {
    return QStringLiteral("大纲文件“%1”无法读取（%2），其中的大纲没有改动。")
        .arg(QDir::toNativeSeparators(path), why);
}

// Default values are left out, so an entry with an empty outline and Draft status becomes {}.
QJsonObject entryJson(const OutlineFile::Entry& entry) {
    QJsonObject o;
    if (!entry.outline.isEmpty())
        o.insert(QStringLiteral("outline"), entry.outline);
    if (entry.status != OutlineFile::Status::Draft)
        o.insert(QStringLiteral("status"), OutlineFile::statusText(entry.status));
    return o;
}

OutlineFile::Entry entryOf(const QJsonObject& o) {
    OutlineFile::Entry entry;
    entry.outline = o.value(QStringLiteral("outline")).toString();
    // A status this version does not know counts as a draft.
    entry.status = OutlineFile::statusOf(o.value(QStringLiteral("status")).toString())
                       .value_or(OutlineFile::Status::Draft);
    return entry;
}

} // namespace

QString OutlineFile::fileName() {
    return QStringLiteral(".砚舟大纲");
}

QStringList OutlineFile::statusTexts() {
    return {QStringLiteral("草稿"), QStringLiteral("完成"), QStringLiteral("已发布")};
}

QString OutlineFile::statusText(Status status) {
    // The index is the enum value, so statusTexts() has to list the texts in the order of Status.
    return statusTexts().at(int(status));
}

std::optional<OutlineFile::Status> OutlineFile::statusOf(const QString& text) {
    const qsizetype at = statusTexts().indexOf(text);
    if (at < 0)
        return std::nullopt;
    return Status(at);
}

OutlineFile OutlineFile::read(const QString& folder, State* state, QString* error) {
    State dummy;
    // The state is optional; without one, it goes into a local that is thrown away.
    State& result = state ? *state : dummy;
    const QString path = DataDir::join(folder, fileName());
    const QFileInfo info(path);
    // Only a path that is neither present nor a symlink counts as Missing. A dangling symlink goes
    // on and is refused as not a regular file.
    if (!info.exists() && !info.isSymLink()) {
        result = State::Missing;
        return {};
    }
    result = State::Unreadable;
    auto fail = [&](const QString& why) {
        if (error)
            *error = unreadable(path, why);
        return OutlineFile();
    };
    // A symlink is refused even when it points to a regular file.
    if (info.isSymLink() || !info.isFile())
        return fail(QStringLiteral("不是普通文件"));
    if (info.size() > kMaxBytes)
        return fail(QStringLiteral("文件过大"));
    QByteArray bytes;
    QString reason;
    if (!AtomicFile::read(path, &bytes, &reason))
        return fail(reason);
    // Without a newline, the whole content is compared with the header. A file holding only the
    // header then passes, but mid(0) hands the header to the JSON parser, which fails, so the file
    // is reported as damaged.
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (bytes.left(lineEnd < 0 ? bytes.size() : lineEnd) != kHeader)
        return fail(QStringLiteral("不是砚舟的大纲文件，或来自更新的版本"));
    QJsonParseError parse;
    const QJsonDocument json = QJsonDocument::fromJson(bytes.mid(lineEnd + 1), &parse);
    if (parse.error != QJsonParseError::NoError || !json.isObject())
        return fail(QStringLiteral("内容已损坏"));

    const QJsonObject root = json.object();
    OutlineFile file;
    file.m_own = root.value(QStringLiteral("outline")).toString();
    const QJsonObject entries = root.value(QStringLiteral("entries")).toObject();
    // setEntry() also applies here, so unnamed or empty entries on disk are dropped while reading.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        file.setEntry(it.key(), entryOf(it.value().toObject()));
    for (const QJsonValue& value : root.value(QStringLiteral("removed")).toArray()) {
        const QJsonObject o = value.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        const Entry entry = entryOf(o);
        // Removed records without a name or without content are skipped.
        if (!name.isEmpty() && !entry.isEmpty())
            file.m_removed.append({name, entry});
    }
    result = State::Read;
    return file;
}

bool OutlineFile::write(const QString& folder, QString* error) const {
    const QString path = DataDir::join(folder, fileName());
    // With nothing to store and no file yet, no file is created; an existing file is still
    // rewritten, even if empty.
    if (isEmpty() && !QFileInfo::exists(path))
        return true;
    QJsonObject root;
    if (!m_own.isEmpty())
        root.insert(QStringLiteral("outline"), m_own);
    QJsonObject entries;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        entries.insert(it.key(), entryJson(it.value()));
    if (!entries.isEmpty())
        root.insert(QStringLiteral("entries"), entries);
    QJsonArray removed;
    for (const Removed& r : m_removed) {
        QJsonObject o = entryJson(r.entry);
        o.insert(QStringLiteral("name"), r.name);
        removed.append(o);
    }
    if (!removed.isEmpty())
        root.insert(QStringLiteral("removed"), removed);
    // This is the layout read() expects: the header, a newline, then indented JSON.
    const QByteArray bytes = kHeader + '\n' + QJsonDocument(root).toJson(QJsonDocument::Indented);
    QString reason;
    if (AtomicFile::write(path, bytes, &reason))
        return true;
    if (error)
        *error = QStringLiteral("无法保存大纲“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

bool OutlineFile::update(const QString& folder, const std::function<bool(OutlineFile&)>& change,
                         QString* error) {
    State state;
    OutlineFile file = read(folder, &state, error);
    // A missing file goes on as an empty one, and an unreadable one stops here. A change that
    // returns false means there is nothing to write, and that counts as success.
    if (state == State::Unreadable)
        return false;
    if (!change(file))
        return true;
    return file.write(folder, error);
}

void OutlineFile::setEntry(const QString& name, const Entry& entry) {
    if (name.isEmpty())
        return;
    // Setting an empty entry deletes the name, so the map never holds empty entries.
    if (entry.isEmpty())
        m_entries.remove(name);
    else
        m_entries.insert(name, entry);
}

std::optional<OutlineFile::Entry> OutlineFile::takeEntry(const QString& name) {
    if (!m_entries.contains(name))
        return std::nullopt;
    return m_entries.take(name);
}

bool OutlineFile::renameEntry(const QString& from, const QString& to) {
    if (from == to)
        return false;
    const std::optional<Entry> moving = takeEntry(from);
    // Any outline already under the target name is discarded. The result is true when anything
    // changed; for example, an absent source with a present target still removes the target and
    // returns true.
    const bool hadTarget = m_entries.remove(to) > 0;
    if (moving)
        setEntry(to, *moving);
    return moving || hadTarget;
}

bool OutlineFile::removeEntry(const QString& name) {
    const std::optional<Entry> gone = takeEntry(name);
    if (!gone)
        return false;
    // Newest first: once more than 200 are kept, the oldest fall off the end.
    m_removed.prepend({name, *gone});
    if (m_removed.size() > kKeptRemoved)
        m_removed.resize(kKeptRemoved);
    return true;
}

bool OutlineFile::returnEntry(const QString& name) {
    // The search runs from the front, so the most recent removal under that name is the one
    // returned.
    for (qsizetype k = 0; k < m_removed.size(); ++k) {
        if (m_removed.at(k).name != name)
            continue;
        setEntry(name, m_removed.takeAt(k).entry);
        return true;
    }
    return false;
}

} // namespace yz::notes
