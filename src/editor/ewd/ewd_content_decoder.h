#pragma once

#include "editor/ewd/ewd_codec.h"

#include <QJsonValue>
#include <optional>

namespace yz::editor {

class EwdJsonReader;
class EwdZipReader;

// Reads an EwdContent back from the entries EwdContentEncoder lays out.
// Every part must be present and every field of the right type; anything
// else makes the whole file Damaged, a newer format version TooNew.
class EwdContentDecoder {
public:
    explicit EwdContentDecoder(EwdZipReader& zip);
    EwdCodec::Status decode(EwdContent& out);

private:
    std::optional<QJsonValue> json(const QString& entry);
    EwdPage page(const QJsonObject& o, EwdJsonReader& r);
    QList<EwdObject> objects(const QJsonArray& a, EwdJsonReader& r);
    QList<EwdRevision> revisions(const QJsonArray& a, EwdJsonReader& r);
    QList<EwdTableCell> tableCells(const QJsonArray& a, EwdJsonReader& r);
    std::optional<QByteArray> bytes(const QString& entry);

    EwdZipReader& m_zip;
};

} // namespace yz::editor
