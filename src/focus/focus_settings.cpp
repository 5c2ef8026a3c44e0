/*
 * Loads and saves the two typewriter-scrolling choices as a small INI file.
 */
#include "focus_settings.h"

#include "platform/atomic_file.h"

#include <QFileInfo>
#include <QSettings>

namespace yz::focus {

FocusSettings FocusSettings::read(const QString& path) {
    FocusSettings settings;
    // Two lines; anything far larger is not ours.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > 64 * 1024)
        return settings;
    QSettings file(path, QSettings::IniFormat);
    settings.typewriterInFocus = file.value(QStringLiteral("typewriter/focus"), true).toBool();
    settings.typewriterOutside = file.value(QStringLiteral("typewriter/outside"), false).toBool();
    return settings;
}

bool FocusSettings::write(const QString& path, QString* error) const {
    const auto word = [](bool on) { return on ? QByteArrayLiteral("true") : QByteArrayLiteral("false"); };
    // The INI text is built by hand, with the same section and keys that read() asks QSettings
    // for.
    return AtomicFile::write(path,
                             "[typewriter]\nfocus=" + word(typewriterInFocus) +
                                 "\noutside=" + word(typewriterOutside) + '\n',
                             error);
}

} // namespace yz::focus
