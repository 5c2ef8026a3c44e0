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

    // Before the application object exists: Qt's system locale becomes
    // Chinese. Qt reads it from the environment once, on first use, so the
    // environment says Chinese only for that moment; the C library's locale
    // and every program started from here keep the session's.
    static void useChineseSystemLocale();
    // After the application object exists: the default locale and Qt's own
    // texts in Chinese.
    void install();

    // Qt's own settings (the file dialog's history and places) are kept in
    // `folder` instead of the user's configuration folder.
    static void keepSettingsIn(const QString& folder);

private:
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_gaps;
};

} // namespace yz
