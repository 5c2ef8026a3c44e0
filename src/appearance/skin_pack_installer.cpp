/*
 * Writes each skin's file after a download, choosing for each skin between the fetched bytes, the
 * file already there and the built-in picture, and records one Outcome per skin in skin order.
 */
#include "skin_pack_installer.h"

#include "built_in_skins.h"
#include "editor/page/background_picture.h"
#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "skin_pack.h"

#include <QDir>

namespace yz::appearance {

SkinPackInstaller::Report SkinPackInstaller::install(const DataDir& dir, const QList<QByteArray>& pictures) {
    Report report;
    QDir().mkpath(dir.skins());
    for (int i = 0; i < SkinPack::skins().size(); ++i) {
        const QString path = SkinPack::filePath(dir, i);
        // A pictures list shorter than the skins counts as nothing fetched for the skins past its
        // end.
        const QByteArray fetched = i < pictures.size() ? pictures.at(i) : QByteArray();
        Outcome outcome = Outcome::Fetched;
        QByteArray bytes = fetched;
        if (fetched.isEmpty()) {
            // When nothing was fetched and readFile gives non-empty bytes, the existing file is
            // left untouched.
            if (!editor::BackgroundPicture::readFile(path).isEmpty()) {
                report.outcomes.append(Outcome::Kept);
                continue;
            }
            outcome = Outcome::BuiltIn;
            bytes = BuiltInSkins::jpeg(i);
        }
        QString error;
        // Empty built-in bytes also count as a write failure; only the first failure's message is
        // kept in report.error.
        if (bytes.isEmpty() || !AtomicFile::write(path, bytes, &error)) {
            outcome = Outcome::WriteFailed;
            if (report.error.isEmpty())
                report.error = error.isEmpty() ? QStringLiteral("无法写入“%1”").arg(path) : error;
        }
        report.outcomes.append(outcome);
    }
    return report;
}

} // namespace yz::appearance
