#pragma once

#include "session_marker.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace yz {
class DataDir;
}

namespace yz::recovery {

// A copy that holds text its chapter file has not got: found at start after
// a run that did not end cleanly, or left by a save that was cut off between
// writing its temporary file and renaming it.
struct RecoveryOffer {
    // The chapter file the copy would go into; empty for text that belonged
    // to no chapter (written while none was selected), which can only be
    // opened in the editor.
    QString chapterFile;
    QString chapterName;
    bool chapterExists = false;
    QString copyPath;
    QString copyDescription; // "自动备份" or "未完成的保存"
    QDateTime copyTime;
    QByteArray copyBytes;    // read at start, before any save can replace the file
    QByteArray chapterBytes; // empty when the chapter file does not exist
    bool isProtected = false;
    // The 崩溃前副本 that keeps the copy's text; empty until written.
    QString keptCopy;
};

class CrashScan {
public:
    struct Result {
        QList<RecoveryOffer> offers;
        // Temporary files of cut-off saves, to remove once the author has
        // chosen (their text is in `offers` where it was worth offering).
        QStringList leftovers;
    };

    // `lastRun` decides whether backup copies are looked at; leftovers of
    // cut-off saves are looked at on every start.
    static Result scan(const DataDir& dir, const SessionMarker::LastRun& lastRun);

    // The temporary file a save writes beside its target before renaming it
    // (第1章.ewd.AbC123); empty when `fileName` is none.
    static QString leftoverTarget(const QString& fileName);

    // Keeps the offered text as a 崩溃前副本 in the backup folder, where the
    // backup browser lists it until the author deletes it: whatever the
    // author then chooses, and whatever this run writes over the journal and
    // the automatic copies, the text stays findable. The copy's path, or
    // empty with `error`.
    static QString keepOffered(const RecoveryOffer& offer, const DataDir& dir, QString* error = nullptr);

    // The author answered the offer ("确定"): these offers, whose text is kept
    // as 崩溃前副本, are not made again at a later start. Closing the offer
    // without an answer records nothing, so it comes back.
    static bool recordAnswered(const DataDir& dir, const QList<RecoveryOffer>& offers,
                               QString* error = nullptr);

    // The author chose the copy for a chapter file: the chapter's own bytes
    // are kept first as a 恢复前 copy in the backup folder, then the copy's
    // bytes become the chapter file. False with `error` when either fails
    // (then the chapter file is as it was).
    static bool useCopy(const RecoveryOffer& offer, const DataDir& dir, const QDateTime& now,
                        QString* error = nullptr);
};

} // namespace yz::recovery
