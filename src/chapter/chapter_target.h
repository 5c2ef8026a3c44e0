#pragma once

#include "chapter_owner.h"

#include <QString>

namespace yz::chapter {

// Where a save puts the document's own text (not a backup copy).
struct ChapterTarget {
    enum class Status { Write, Skip, BadName };
    Status status = Status::Skip;
    QString path;
    // Written into a file that did not exist: the document belongs to it then.
    bool adopt = false;
    ChapterOwner::Kind kind = ChapterOwner::Kind::Chapter;
    // Why a file is left alone, for the status field; empty: say nothing.
    QString notice;
};

} // namespace yz::chapter
