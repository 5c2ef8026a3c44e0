#pragma once

#include <QString>

namespace yz::publish {

// One chapter as it goes into an exported book.
struct ExportedChapter {
    QString volume;
    QString title;
    QString text; // paragraphs joined by '\n'
};

} // namespace yz::publish
