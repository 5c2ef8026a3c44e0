#include "sheet_counter.h"

#include <QTextDocument>
#include <algorithm>

namespace yz::progress {

namespace {

using Walk = chapter::WordCounter::Walk;

// Characters between two kept walk states.
constexpr qsizetype kSpacing = 4 * 1024;
// A change inserting more than this is read by counting the sheet anew.
constexpr int kMostRead = 64 * 1024;

// What toPlainText makes of a character of the document.
QChar countedForm(QChar c) {
    switch (c.unicode()) {
    case 0xFDD0: // the start of a frame
    case 0xFDD1: // the end of a frame
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
        return QLatin1Char('\n');
    case QChar::Nbsp:
        return QLatin1Char(' ');
    default:
        return c;
    }
}

bool splitsPair(const QString& text, qsizetype at) {
    return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate();
}

} // namespace

void SheetCounter::reset(const QTextDocument* sheet) {
    m_text = sheet ? sheet->toPlainText() : QString();
    m_checkpoints.assign(1, Checkpoint{});
    recount({}, 0);
}

bool SheetCounter::verify(const QTextDocument* sheet) {
    const QString now = sheet ? sheet->toPlainText() : QString();
    if (now == m_text)
        return true;
    m_text = now;
    m_checkpoints.assign(1, Checkpoint{});
    recount({}, 0);
    return false;
}

void SheetCounter::change(const QTextDocument* sheet, int position, int removed, int added) {
    const qsizetype length = sheet->characterCount() - 1;
    if (position < 0 || removed < 0 || added < 0 || added > kMostRead || position + removed > m_text.size() ||
        m_text.size() - removed + added != length) {
        reset(sheet);
        return;
    }
    QString inserted(added, Qt::Uninitialized);
    for (int i = 0; i < added; ++i)
        inserted[i] = countedForm(sheet->characterAt(position + i));
    if (removed == added && QStringView(m_text).sliced(position, removed) == inserted)
        return; // a change of formats only
    m_text.replace(position, removed, inserted);

    // The states before the change stay. Those after it moved with the text;
    // one at least a character past the change may be where the new walk
    // comes back to its old course.
    const qsizetype delta = qsizetype(added) - removed;
    std::vector<Checkpoint> following;
    for (const Checkpoint& c : m_checkpoints) {
        if (c.at > position + removed)
            following.push_back({c.at + delta, c.walk});
    }
    // The last state before the change; one at the change itself could have
    // walked a high surrogate as lone that the change gave its pair.
    const auto firstAfter = std::lower_bound(m_checkpoints.begin(), m_checkpoints.end(), position,
                                             [](const Checkpoint& c, qsizetype at) { return c.at < at; });
    m_checkpoints.erase(std::max(firstAfter, m_checkpoints.begin() + 1), m_checkpoints.end());
    recount(std::move(following), m_count);
}

void SheetCounter::recount(std::vector<Checkpoint> following, qint64 oldCount) {
    Walk walk = m_checkpoints.back().walk;
    qsizetype at = m_checkpoints.back().at;
    auto next = following.begin();
    for (;;) {
        // The next stop: a kept state to compare with, or the next spacing.
        qsizetype stop = qMin(at + kSpacing, m_text.size());
        bool compare = false;
        if (next != following.end() && next->at <= stop) {
            stop = next->at;
            compare = true;
        } else if (splitsPair(m_text, stop)) {
            ++stop;
        }
        chapter::WordCounter::walk(QStringView(m_text).sliced(at, stop - at), walk, stop == m_text.size());
        at = stop;
        if (at == m_text.size() && !compare) {
            m_count = walk.counted;
            return;
        }
        if (compare) {
            const Walk old = next->walk;
            if (walk.sameCourse(old)) {
                // Back on the old course: the rest counts as before.
                const qint64 shift = walk.counted - old.counted;
                for (; next != following.end(); ++next) {
                    Checkpoint moved = *next;
                    moved.walk.counted += shift;
                    m_checkpoints.push_back(moved);
                }
                m_count = oldCount + shift;
                return;
            }
            ++next;
        }
        if (at == m_text.size()) {
            m_count = walk.counted;
            return;
        }
        m_checkpoints.push_back({at, walk});
    }
}

} // namespace yz::progress
