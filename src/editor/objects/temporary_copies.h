#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace yz::editor {

// Copies of embedded files handed to the programs that open them. They live
// in a folder of their own that only this user can enter, one subfolder per
// copy so two files of the same name never overwrite each other (the first
// may still be open), and go away with the editor.
class TemporaryCopies {
public:
    TemporaryCopies();
    ~TemporaryCopies();

    // Writes `bytes` under `fileName` (already made safe) and returns the
    // full path; empty with `error` set when it cannot be written.
    QString write(const QString& fileName, const QByteArray& bytes, QString* error);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_count = 0;
};

} // namespace yz::editor
