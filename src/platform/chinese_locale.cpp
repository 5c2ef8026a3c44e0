/*
 * Makes Qt speak Chinese whatever the session's language, in two phases. useChineseSystemLocale
 * runs before the application object: it briefly sets the environment to Chinese so Qt reads a
 * Chinese system locale, then restores every variable. install runs after the application object
 * exists: it sets the default locale and installs two translators, Qt's own Chinese catalog and a
 * small fallback for texts that catalog lacks. The ChineseLocale object owns both translators, so
 * it must live as long as they are in use. keepSettingsIn redirects Qt's own user settings and is
 * independent of the rest.
 */
#include "chinese_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace yz {

namespace {

// Texts of Qt's own that its Chinese translation lacks (the file dialog's
// type column says "Folder" otherwise).
class MissingQtTexts : public QTranslator {
public:
    // Answers only in the file icon provider's context; any other context, or a source not in the
    // table, gives an empty string, so the next translator or the English source stands.
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const std::pair<const char*, const char*> texts[] = {{"Folder", "文件夹"},
                                                                    {"Drive", "驱动器"},
                                                                    {"Shortcut", "快捷方式"},
                                                                    {"File", "文件"},
                                                                    {"%1 File", "%1 文件"}};
        for (const auto& [english, chinese] : texts)
            if (qstrcmp(source, english) == 0)
                return QString::fromUtf8(chinese);
        return {};
    }
    // Holds no loaded catalog, so the base class would report it as empty; it claims to be
    // non-empty because its texts live in code.
    bool isEmpty() const override { return false; }
};

// The variables that can decide the locale; each is saved before the override and put back after
// it.
const char* const kLocaleVariables[] = {"LC_ALL",      "LC_TIME", "LC_NUMERIC", "LC_MONETARY",
                                        "LC_MESSAGES", "LANG",    "LANGUAGE"};
} // namespace

ChineseLocale::ChineseLocale() = default;
ChineseLocale::~ChineseLocale() = default;

void ChineseLocale::useChineseSystemLocale() {
    // Each name with its value, or nullopt when unset, so the restore can tell an empty value from
    // a missing variable.
    QList<std::pair<QByteArray, std::optional<QByteArray>>> saved;
    for (const char* name : kLocaleVariables) {
        std::optional<QByteArray> value;
        if (qEnvironmentVariableIsSet(name))
            value = qgetenv(name);
        saved.append({QByteArray(name), value});
    }
    // LC_ALL outranks the other category variables and LANG, and LANGUAGE picks the message
    // language, so these two are enough to make the environment say Chinese.
    qputenv("LC_ALL", "zh_CN.UTF-8");
    qputenv("LANGUAGE", "zh_CN");
    (void)QLocale::system().name();
    // The system locale has now been read once, while the environment said Chinese; each variable
    // gets its saved value back, or is unset again if it was unset before.
    for (const auto& [name, value] : saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void ChineseLocale::install() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    m_translator = std::make_unique<QTranslator>();
    // Loads Qt's qtbase catalog for Chinese from Qt's translations folder; if it cannot be loaded
    // it is not installed, and only the fallback translator answers.
    if (m_translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_translator.get());
    // Installed last, so asked first; it answers only what the other lacks.
    m_gaps = std::make_unique<MissingQtTexts>();
    QCoreApplication::installTranslator(m_gaps.get());
}

// Both the native and the INI format of user-scope settings go to `folder`; system-scope settings
// are left where they were.
void ChineseLocale::keepSettingsIn(const QString& folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace yz
