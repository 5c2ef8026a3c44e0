/*
 * Keeps each card as `<id>.json` in a folder inside the book's folder, an id being 16 lowercase
 * hex digits, with an optional picture `<id>.png` or `<id>.jpg` beside it. load() reads every such
 * file into memory and records any it cannot read, and save() then refuses to overwrite those.
 * Writes go to disk through AtomicFile first and change the in-memory list only after they
 * succeed. remove() and restore() move card and picture files to and from the trash; restore()
 * reloads the whole list afterwards.
 */
#include "card_store.h"

#include "platform/atomic_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace yz::notes {

namespace {

const QString kSuffix = QStringLiteral(".json");

bool validId(const QString& id) {
    // Exactly 16 lowercase hex digits: uppercase or shorter names are not card files, and load()
    // ignores them.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{16}$"));
    return hex.match(id).hasMatch();
}

// A picture named in a card file is only ever the card's own file beside it:
// a name from a file copied in from elsewhere must not point the panel at
// any other path.
bool ownPicture(const QString& id, const QString& picture) {
    // Only `<id>.png` or `<id>.jpg` for this very card's id passes; the pattern allows no folder
    // separators.
    static const QRegularExpression name(QStringLiteral("^([0-9a-f]{16})\\.(png|jpg)$"));
    const QRegularExpressionMatch m = name.match(picture);
    return m.hasMatch() && m.captured(1) == id;
}

bool failed(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

} // namespace

CardStore::CardStore(QString bookFolder, QString recycleBin)
    : m_book(std::move(bookFolder)), m_recycleBin(std::move(recycleBin)) {}

QString CardStore::folderName() {
    return QStringLiteral(".砚舟设定");
}

QString CardStore::folder() const {
    return m_book + QLatin1Char('/') + folderName();
}

QString CardStore::cardPath(const QString& id) const {
    return folder() + QLatin1Char('/') + id + kSuffix;
}

bool CardStore::load() {
    m_cards.clear();
    m_problems.clear();
    const QDir dir(folder());
    // Sorted by file name, so cards() follows file-name order, which is also the owner order
    // BookCards uses.
    const QStringList files = dir.entryList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString path = dir.filePath(file);
        const QString id = file.chopped(kSuffix.size());
        if (!validId(id))
            continue; // not one of ours: left alone, not counted
        QByteArray bytes;
        QString error;
        Card card;
        // `error` holds the message from whichever step failed, read or parse.
        if (!AtomicFile::read(path, &bytes, &error) || !Card::fromJson(bytes, &card, &error)) {
            m_problems.append({path, error});
            continue;
        }
        // The file's name is the card's identity, whatever a copy says inside.
        card.id = id;
        if (!ownPicture(id, card.picture))
            card.picture.clear();
        m_cards.append(card);
    }
    // Readable cards are loaded even when this returns false.
    return m_problems.isEmpty();
}

const Card* CardStore::find(const QString& id) const {
    for (const Card& card : m_cards)
        if (card.id == id)
            return &card;
    return nullptr;
}

bool CardStore::unreadable(const QString& id) const {
    const QString path = cardPath(id);
    for (const Problem& p : m_problems)
        if (p.path == path)
            return true;
    return false;
}

bool CardStore::write(const Card& card, QString* error) {
    // Disk first: the in-memory card is replaced or appended only after the file is written.
    if (!QDir().mkpath(folder()))
        return failed(error,
                      QStringLiteral("无法建立设定文件夹“%1”").arg(QDir::toNativeSeparators(folder())));
    if (!AtomicFile::write(cardPath(card.id), card.toJson(), error))
        return false;
    for (Card& kept : m_cards)
        if (kept.id == card.id) {
            kept = card;
            return true;
        }
    m_cards.append(card);
    return true;
}

std::optional<Card> CardStore::create(Card card, QString* error) {
    if (card.name.trimmed().isEmpty()) {
        failed(error, QStringLiteral("设定需要一个名称。"));
        return std::nullopt;
    }
    do {
        // Setting the top bit makes every id exactly 16 hex digits (from 8000000000000000 to
        // ffffffffffffffff), so validId() accepts it; the loop retries until neither a file nor a
        // loaded card uses it.
        card.id = QString::number(QRandomGenerator::system()->generate64() | (quint64(1) << 63), 16);
    } while (QFileInfo::exists(cardPath(card.id)) || find(card.id));
    // A picture name from the input belongs to another id and could never pass ownPicture().
    card.picture.clear();
    if (!write(card, error))
        return std::nullopt;
    return card;
}

bool CardStore::save(const Card& card, QString* error) {
    if (!validId(card.id))
        return failed(error, QStringLiteral("设定没有编号。"));
    if (card.name.trimmed().isEmpty())
        return failed(error, QStringLiteral("设定需要一个名称。"));
    // Refuses ids whose file failed to load, so a file that could not be read is never replaced.
    if (unreadable(card.id))
        return failed(error, QStringLiteral("“%1”读不出，为免覆盖其中的内容，不写入。")
                                 .arg(QDir::toNativeSeparators(cardPath(card.id))));
    Card kept = card;
    // A picture name that is not this card's own is dropped rather than stored.
    if (!ownPicture(kept.id, kept.picture))
        kept.picture.clear();
    return write(kept, error);
}

QString CardStore::picturePath(const Card& card) const {
    if (!ownPicture(card.id, card.picture))
        return {};
    return folder() + QLatin1Char('/') + card.picture;
}

bool CardStore::setPicture(const QString& id, const QString& source, QString* error) {
    const Card* found = find(id);
    if (!found)
        return failed(error, QStringLiteral("没有这张设定。"));
    Card card = *found;
    QByteArray bytes;
    // The source is read whole and its format judged by its content through QImageReader, not by
    // its extension.
    if (!AtomicFile::read(source, &bytes, error))
        return false;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty())
        return failed(error, QStringLiteral("“%1”不是能打开的图片。").arg(QFileInfo(source).fileName()));
    QString suffix = QStringLiteral("jpg");
    // PNG stays PNG; JPEG under either format name is kept as `.jpg`; anything else is decoded and
    // re-encoded as PNG below.
    if (format == "png") {
        suffix = QStringLiteral("png");
    } else if (format != "jpeg" && format != "jpg") {
        // Other formats are kept as PNG so the folder holds only two kinds.
        QImage image = reader.read();
        QByteArray png;
        QBuffer out(&png);
        if (image.isNull() || !out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG"))
            return failed(error, QStringLiteral("“%1”不是能打开的图片。").arg(QFileInfo(source).fileName()));
        bytes = png;
        suffix = QStringLiteral("png");
    }
    if (!QDir().mkpath(folder()))
        return failed(error,
                      QStringLiteral("无法建立设定文件夹“%1”").arg(QDir::toNativeSeparators(folder())));
    // The picture is written before the card is saved; the old picture is removed only after the
    // save succeeds and only when the name differs: going from `<id>.png` to `<id>.jpg` removes
    // the PNG, while a new JPEG over an old one simply overwrites it.
    const QString name = id + QLatin1Char('.') + suffix;
    if (!AtomicFile::write(folder() + QLatin1Char('/') + name, bytes, error))
        return false;
    const QString old = card.picture;
    card.picture = name;
    if (!save(card, error))
        return false;
    if (!old.isEmpty() && old != name)
        QFile::remove(folder() + QLatin1Char('/') + old);
    return true;
}

bool CardStore::remove(const QString& id, QString* error) {
    const Card* found = find(id);
    if (!found)
        return failed(error, QStringLiteral("没有这张设定。"));
    // Taken before the card leaves the list, while `found` still points at it.
    const QString picture = picturePath(*found);
    const Trash::Result moved = Trash::moveAway(cardPath(id), m_recycleBin);
    // The card file moves first; if that fails, nothing else is touched.
    if (!moved.moved)
        return failed(error, moved.error);
    // The picture follows; should it stay behind, it is only an orphan file
    // beside the cards, and the card itself is safe in the trash.
    if (!picture.isEmpty())
        Trash::moveAway(picture, m_recycleBin);
    // Dropped from memory only after its file is safely in the trash.
    m_cards.removeIf([&id](const Card& card) { return card.id == id; });
    return true;
}

QList<Trash::Item> CardStore::deleted() const {
    // Keeps only trashed files that came from this folder and end in `.json`, so pictures and
    // other files are never offered as cards.
    QList<Trash::Item> items =
        Trash::deletedFrom(QDir::cleanPath(QFileInfo(folder()).absoluteFilePath()), m_recycleBin);
    const QString prefix = QDir::cleanPath(QFileInfo(folder()).absoluteFilePath()) + QLatin1Char('/');
    items.removeIf([&prefix](const Trash::Item& item) {
        return !item.originalPath.startsWith(prefix) || !item.originalPath.endsWith(kSuffix);
    });
    return items;
}

bool CardStore::restore(const Trash::Item& item, QString* error) {
    if (!QDir().mkpath(folder()))
        return failed(error,
                      QStringLiteral("无法建立设定文件夹“%1”").arg(QDir::toNativeSeparators(folder())));
    if (!Trash::putBack(item, item.originalPath, error))
        return false;
    // Its picture, when it went into the trash too.
    const QString id = QFileInfo(item.originalPath).completeBaseName();
    // Puts back the first trashed `<id>.png` or `<id>.jpg`; a failure there is ignored since the
    // card itself is already back.
    for (const Trash::Item& other :
         Trash::deletedFrom(QDir::cleanPath(QFileInfo(folder()).absoluteFilePath()), m_recycleBin)) {
        const QString name = QFileInfo(other.originalPath).fileName();
        if (name == id + QStringLiteral(".png") || name == id + QStringLiteral(".jpg")) {
            Trash::putBack(other, other.originalPath, nullptr);
            break;
        }
    }
    // Reloads every card, the restored one included; load()'s result does not change the return
    // value.
    load();
    return true;
}

} // namespace yz::notes
