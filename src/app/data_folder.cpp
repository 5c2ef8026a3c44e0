#include "data_folder.h"

#include "help_text.h"
#include "platform/atomic_file.h"
#include "platform/connectivity.h"
#include "platform/data_dir.h"

#include <QDir>

namespace yz::app {

namespace {
void createFolderIfMissing(const QString& path) {
    if (!DataDir::exists(path))
        QDir().mkdir(path); // one level: the parent was made just before
}
} // namespace

void DataFolder::prepare(const DataDir& dir, Connectivity& connectivity, const Hooks& hooks) {
    createFolderIfMissing(dir.root());
    createFolderIfMissing(dir.books());
    createFolderIfMissing(dir.backups());
    // Writes a missing server program and brings an older one of ours up to date.
    if (hooks.writeServerProgram)
        hooks.writeServerProgram();
    // The probe is only worth its time when there is something to download.
    if (hooks.downloadSkinPack && !DataDir::exists(dir.skins()) && connectivity.isOnline())
        hooks.downloadSkinPack();
}

void DataFolder::writeHelpFileIfMissing(const DataDir& dir) {
    if (!DataDir::exists(dir.helpFile()))
        AtomicFile::write(dir.helpFile(), HelpText::bytes());
}

} // namespace yz::app
