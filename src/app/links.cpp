/*
 * Builds the menu's addresses. The first two join paths onto one site root, and the last two are
 * fixed strings.
 */
#include "links.h"

namespace yz::app {

namespace {
const char kSite[] = "https://www.yanzhou-app.cn";
}

QString Links::homePage() {
    return QString::fromLatin1(kSite) + QLatin1Char('/');
}
QString Links::updatePage() {
    return QString::fromLatin1(kSite) + QStringLiteral("/portal/page/index/id/95.html");
}
QString Links::authorChat() {
    return QStringLiteral(
        "tencent://Message/?menu=no&exe=QQ&uin=3038962517&websiteName=yanzhou-app.cn&info=");
}
QString Links::joinGroup() {
    return QStringLiteral("https://jq.qq.com/?_wv=1027&k=yZ8hou21");
}

} // namespace yz::app
