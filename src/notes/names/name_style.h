#pragma once

#include <QList>
#include <QString>

namespace yz::notes {

// The kinds of name the generator makes. The texts are what the author sees
// and what a 人物 card records.
enum class NameStyle { Ancient, Modern, Xianxia, Western };
enum class NameGender { Male, Female, Neutral };

QString styleText(NameStyle style);    // "古风", "现代", "仙侠", "西式音译"
QString genderText(NameGender gender); // "男", "女", "中性"
const QList<NameStyle>& allStyles();
const QList<NameGender>& allGenders();

} // namespace yz::notes
