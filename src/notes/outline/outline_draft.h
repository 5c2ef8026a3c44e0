#pragma once

#include "notes/outline/outline_file.h"
#include "notes/outline/outline_place.h"

#include <QString>
#include <array>

namespace yz::notes {

// The outlines the panel edits for the chapter being written: the chapter's
// own, its volume's and its book's, with the chapter's status. Only what the
// author changed is written back, field by field into the file as it is on
// disk then, so a status set in the 大纲视图 meanwhile is not overwritten.
class OutlineDraft {
public:
    enum Part { ChapterPart, VolumePart, BookPart, PartCount };

    explicit OutlineDraft(QString booksFolder);

    // Loads the outlines of a chapter file of the books folder; false (and
    // nothing held) for any other path. Unsaved changes are dropped: save first.
    bool load(const QString& chapterPath);
    void clear();
    bool holds() const { return !m_chapterPath.isEmpty(); }
    QString chapterPath() const { return m_chapterPath; }
    const OutlinePlace& place() const { return m_place; }

    QString text(Part part) const { return m_parts[part].text; }
    void setText(Part part, const QString& text);
    OutlineFile::Status status() const { return m_status; }
    void setStatus(OutlineFile::Status status);
    // A part whose file could not be read is shown, never written.
    bool isReadable(Part part) const { return m_parts[part].problem.isEmpty(); }
    QString problem(Part part) const { return m_parts[part].problem; }
    bool isDirty() const;

    // Writes what changed since the load or the last save. False with the
    // reasons when something could not be written: it stays pending.
    bool save(QString* error = nullptr);
    // The catalog renamed or moved an entry: a chapter inside it is held
    // under its new path, with what is pending.
    void follow(const QString& oldPath, const QString& newPath);

private:
    struct PartState {
        QString text;
        QString problem;
        bool dirty = false;
    };
    QString folderOf(Part part) const;
    bool savePart(Part part, QString* error);

    QString m_books;
    QString m_chapterPath;
    OutlinePlace m_place;
    std::array<PartState, PartCount> m_parts;
    OutlineFile::Status m_status = OutlineFile::Status::Draft;
    bool m_statusDirty = false;
};

} // namespace yz::notes
