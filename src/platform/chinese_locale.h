#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QTranslator;

namespace yz {

// The program speaks Chinese whatever the session's language: dates,
// numbers, file dialogs' columns and Qt's own buttons. Lives in main() for
// the whole run.
class ChineseLocale {
public:
    ChineseLocale();
    ~ChineseLocale();

    // Before the application object exists: Qt reads the system locale from
    // the environment, so the Chinese one is put there for it; the session's
    // own values are kept for the programs started from here.
    void prepareEnvironment();
    // After the application object exists: Qt's translations, the default
    // locale, and the session's environment back for child processes.
    void install();

    // Qt's own settings (the file dialog's history and places) are kept in
    // `folder` instead of the user's configuration folder.
    static void keepSettingsIn(const QString& folder);

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace yz
