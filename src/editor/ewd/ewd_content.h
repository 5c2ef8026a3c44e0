#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantMap>

namespace yz::editor {

// Everything a .ewd file holds, as plain values. The editor turns its live
// documents into this and back; EwdCodec turns this into bytes and back.

// What a table cell keeps beyond the sheet's rich text, whose HTML holds
// the cells' drawn borders but neither their formulas nor the edges the
// author erased. Tables are counted in the order they start in the sheet's
// text, nested ones included, from 0.
struct EwdTableCell {
    enum Side { Top = 1, Bottom = 2, Left = 4, Right = 8 };
    int sheet = 0;
    int table = 0;
    int row = 0;
    int column = 0;
    QString formula;     // empty: none
    int erasedSides = 0; // Side flags
    bool operator==(const EwdTableCell&) const = default;
};

struct EwdSheet {
    QString name;
    // The sheet's body: rich text (QTextDocument HTML), or, when `plain`, its
    // paragraphs joined by '\n' with no formatting at all. Most chapters are
    // plain, and plain text reads and writes many times faster.
    QString html;
    bool plain = false;
    // Or, when `structured`, the rich text in our own structure
    // (EwdStructuredSheet), which opens far faster than HTML.
    bool structured = false;
    bool operator==(const EwdSheet&) const = default;
};

struct EwdHeaderFooter {
    bool present = false;
    QString text;
    int alignment = 0; // 0 left, 1 centre, 2 right
    bool operator==(const EwdHeaderFooter&) const = default;
};

struct EwdPage {
    int paperType = 9; // the editor's paper table; 9 = A4
    int widthHundredthsMm = 21000;
    int heightHundredthsMm = 29700;
    bool landscape = false;
    int marginLeftHundredthsMm = 2500;
    int marginTopHundredthsMm = 2500;
    int marginRightHundredthsMm = 2500;
    int marginBottomHundredthsMm = 2500;
    bool hasBackgroundColor = false;
    quint32 backgroundColorRef = 0xFFFFFF; // red in the lowest byte
    QByteArray backgroundPicture;          // encoded image file bytes; empty: none
    int backgroundPictureMode = 1;         // 0 centre, 1 tile, 2 stretch
    bool operator==(const EwdPage&) const = default;
};

// A floating object on the layer over the pages.
struct EwdObject {
    int kind = 0;           // the editor's object kinds 0..26
    int sheet = 0;          // sheet index
    int page = 1;           // page number from 1
    QRectF geometry;        // in 0.1 mm from the page's top-left corner
    int z = 0;              // layer order
    int group = -1;         // group id, -1 when ungrouped
    QVariantMap properties; // kind-specific: text, angles, colours, picture bytes ...
    bool operator==(const EwdObject&) const = default;
};

struct EwdRevision {
    enum class Kind { Insertion, Deletion };
    Kind kind = Kind::Insertion;
    int sheet = 0;
    int position = 0; // character position in the sheet's text
    QString text;
    QString author;
    QDateTime time;
    bool operator==(const EwdRevision&) const = default;
};

struct EwdContent {
    QList<EwdSheet> sheets; // at least one when written by the editor
    int currentSheet = 0;
    EwdPage page;
    EwdHeaderFooter header;
    EwdHeaderFooter footer;
    QList<EwdObject> objects;
    QList<EwdRevision> revisions;
    bool revisionMode = false;
    QList<EwdTableCell> tableCells;
    bool operator==(const EwdContent&) const = default;
};

} // namespace yz::editor
