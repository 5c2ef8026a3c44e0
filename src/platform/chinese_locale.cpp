#include "chinese_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace yz {

namespace {
const char* const kLocaleVariables[] = {"LC_ALL",      "LC_TIME", "LC_NUMERIC", "LC_MONETARY",
                                        "LC_MESSAGES", "LANG",    "LANGUAGE"};
} // namespace

ChineseLocale::ChineseLocale() = default;
ChineseLocale::~ChineseLocale() = default;

void ChineseLocale::prepareEnvironment() {
    m_saved.clear();
    for (const char* name : kLocaleVariables) {
        std::optional<QByteArray> value;
        if (qEnvironmentVariableIsSet(name))
            value = qgetenv(name);
        m_saved.append({QByteArray(name), value});
    }
    qputenv("LC_ALL", "zh_CN.UTF-8");
    qputenv("LANGUAGE", "zh_CN");
}

void ChineseLocale::install() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Read once now, while the environment still says Chinese.
    (void)QLocale::system().name();
    m_translator = std::make_unique<QTranslator>();
    if (m_translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_translator.get());
    for (const auto& [name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void ChineseLocale::keepSettingsIn(const QString& folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace yz
