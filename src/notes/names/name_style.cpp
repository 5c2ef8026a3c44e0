/*
 * Turns the name enums into the text the author sees, and lists every value in declaration order
 * for code that loads or checks each list.
 */
#include "name_style.h"

namespace yz::notes {

QString styleText(NameStyle style) {
    switch (style) {
    case NameStyle::Ancient:
        return QStringLiteral("古风");
    case NameStyle::Modern:
        return QStringLiteral("现代");
    case NameStyle::Xianxia:
        return QStringLiteral("仙侠");
    case NameStyle::Western:
        return QStringLiteral("西式音译");
    }
    // Reached only for a value outside the enum, which gives an empty text.
    return {};
}

QString genderText(NameGender gender) {
    switch (gender) {
    case NameGender::Male:
        return QStringLiteral("男");
    case NameGender::Female:
        return QStringLiteral("女");
    case NameGender::Neutral:
        return QStringLiteral("中性");
    }
    return {};
}

const QList<NameStyle>& allStyles() {
    // Built once and returned by reference; callers iterate it, so its order sets the order in
    // which lists are loaded and reported.
    static const QList<NameStyle> styles{NameStyle::Ancient, NameStyle::Modern, NameStyle::Xianxia,
                                         NameStyle::Western};
    return styles;
}

const QList<NameGender>& allGenders() {
    static const QList<NameGender> genders{NameGender::Male, NameGender::Female, NameGender::Neutral};
    return genders;
}

} // namespace yz::notes
