/*
 * Supplies the skin download addresses and limits: built-in defaults that an INI file in the data
 * folder may override, and the rule for which addresses may be fetched at all.
 */
#include "skin_sources.h"

#include "platform/data_dir.h"

#include <QHostAddress>
#include <QSettings>

namespace yz::appearance {

SkinSources SkinSources::defaults() {
    SkinSources sources;
    const QString base = QStringLiteral("https://img.yanzhou-app.cn/skins/");
    sources.urls = {
        QUrl(base + QStringLiteral("huilanse.jpg?w=300&h=300")),
        QUrl(base + QStringLiteral("guyanse.jpg?w=300&h=300")),
        QUrl(base + QStringLiteral("qianhuangse.jpg?w=300&h=300")),
        QUrl(base + QStringLiteral("yangpijuan.jpg?w=300&h=300")),
        QUrl(base + QStringLiteral("heihuise.jpg")),
    };
    return sources;
}

SkinSources SkinSources::load(const DataDir& dir) {
    SkinSources sources = defaults();
    // Without the file, the defaults stand.
    if (!DataDir::exists(dir.skinSources()))
        return sources;
    QSettings settings(dir.skinSources(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("skins"));
    // Only url1 to url5 are read, so the file can replace addresses but never change how many
    // skins there are; a present key replaces the address even when its value is not a valid URL,
    // and isAllowed refuses such an address at fetch time.
    for (int i = 0; i < sources.urls.size(); ++i) {
        const QString key = QStringLiteral("url%1").arg(i + 1);
        if (settings.contains(key))
            sources.urls[i] = QUrl(settings.value(key).toString().trimmed());
    }
    // A missing or non-numeric value keeps the current setting, and any number is clamped, so
    // maxBytes=100 becomes 1024 and connectTimeoutMs=0 becomes 100.
    auto bounded = [&settings](const char* key, qint64 current, qint64 low, qint64 high) {
        bool ok = false;
        const qint64 value = settings.value(QString::fromLatin1(key)).toLongLong(&ok);
        return ok ? qBound(low, value, high) : current;
    };
    sources.connectTimeoutMs = int(bounded("connectTimeoutMs", sources.connectTimeoutMs, 100, 60000));
    sources.totalTimeoutMs = int(bounded("totalTimeoutMs", sources.totalTimeoutMs, 100, 300000));
    sources.stallSeconds = int(bounded("stallSeconds", sources.stallSeconds, 1, 300));
    sources.maxBytes = bounded("maxBytes", sources.maxBytes, 1024, qint64(64) * 1024 * 1024);
    return sources;
}

bool SkinSources::isAllowed(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    // A host name other than localhost does not parse as an address, so QHostAddress is null and
    // the URL is refused.
    return !address.isNull() && address.isLoopback();
}

} // namespace yz::appearance
