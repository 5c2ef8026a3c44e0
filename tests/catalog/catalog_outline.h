#pragma once

#include "catalog/books_listing.h"
#include "catalog/catalog_model.h"

#include <QStringList>

// A tree as indented lines: one blank per level below the books, so
// {"书", " 卷", "  章"}. Bold items end in "*", expanded ones in "+".
inline QStringList outline(const yz::catalog::CatalogModel& model, bool marks = false) {
    QStringList lines;
    for (int k = 0; k < model.itemCount(); ++k) {
        QString line = QString(model.depth(k) - 1, QLatin1Char(' ')) + model.itemText(k);
        if (marks && model.isBold(k))
            line += QLatin1Char('*');
        if (marks && model.isExpanded(k))
            line += QLatin1Char('+');
        lines << line;
    }
    return lines;
}

inline QStringList outline(const yz::catalog::BooksListing& listing) {
    QStringList lines;
    for (const auto& book : listing.books) {
        lines << book.name;
        for (const auto& volume : book.volumes) {
            lines << QStringLiteral(" ") + volume.name;
            for (const QString& chapter : volume.chapters)
                lines << QStringLiteral("  ") + chapter;
        }
    }
    return lines;
}
