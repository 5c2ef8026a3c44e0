#pragma once

#include "editor/ewd/ewd_content.h"

#include <QString>
#include <functional>

namespace yz::recovery {

// What the backup browser needs of the running program: the working chapter
// and the editor's document. The application fills it in; tests may give
// their own.
struct RestoreHost {
    // The working chapter's name (the name its copies are written under).
    std::function<QString()> chapterName;
    // The folder of the working chapter's file, where "另存为…" puts a new
    // chapter; empty while no chapter is being written.
    std::function<QString()> chapterFolder;
    // The document in the editor now, for the compare view.
    std::function<editor::EwdContent()> currentContent;
    // Writes the document as it is (with its password, if any) into `path`
    // without making it the document's path.
    std::function<bool(const QString& path, QString* error)> writeCurrentCopy;
    // Replaces the document with `content`; the document stays with its
    // chapter and counts as changed, so the chapter save takes it.
    std::function<void(const editor::EwdContent& content)> replaceDocument;
};

} // namespace yz::recovery
