#pragma once

#include <QDateTime>
#include <QString>

namespace yz {
class DataDir;
}

namespace yz::recovery {

// Tells a start after a crash from an ordinary one. A marker file in the data
// folder exists from the start of a run to its clean end; finding it at start
// means the last run never got to its end.
class SessionMarker {
public:
    struct LastRun {
        bool unclean = false;
        // When the run that did not end cleanly began (invalid when unknown).
        QDateTime started;
    };

    explicit SessionMarker(const DataDir& dir);

    // Reads what the last run left, then marks this run as running.
    LastRun begin(const QDateTime& now);
    // The run ends cleanly: the marker goes.
    void end();

    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace yz::recovery
