#pragma once

#include <QList>
#include <QString>

// A chapter-like text of `characters` characters in paragraphs of about
// fifty, as an author's long document would be.
QString benchText(int characters);
double medianMs(QList<double> samples);
