/*
 * Builds a line diff of two texts and renders it for a rich-text view. compare strips the lines
 * both texts share at their start and end, hands the differing middle to a Myers shortest-edit
 * search capped at maxEdits, and falls back to "all removed, then all added" when the cap is
 * passed. compareTexts splits texts into lines before comparing, summarize counts changed lines,
 * and toHtml turns a compare result into coloured rows, folding long unchanged runs.
 */
#include "line_diff.h"

#include <vector>

namespace yz::recovery {

namespace {

// Myers' greedy shortest edit script over a[0..n) and b[0..m), with the
// furthest-reaching diagonals of every step kept for the walk back.
bool shortestScript(const QStringList& a, int aFrom, int n, const QStringList& b, int bFrom, int m,
                    int maxEdits, QList<LineDiff::Line>* out) {
    const int max = n + m;
    const int offset = max + 1;
    // v is indexed by diagonal k plus offset; the spare slot at each side lets a step at k = ±d
    // read k-1 and k+1 without leaving the array.
    std::vector<int> v(size_t(2 * max + 3), 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= max && d <= maxEdits; ++d) {
        // Keeping only diagonals -d-1..d+1 of each step is all the walk back reads, and holds
        // memory to roughly maxEdits squared.
        trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
        for (int k = -d; k <= d; k += 2) {
            int x;
            // Step down (a line of b added) from diagonal k+1 or right (a line of a removed) from
            // k-1, whichever reached further; the outermost diagonals have only one neighbour.
            if (k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)]))
                x = v[size_t(offset + k + 1)];
            else
                x = v[size_t(offset + k - 1)] + 1;
            int y = x - k;
            // Runs of equal lines cost no edit, so the point slides along them.
            while (x < n && y < m && a.at(aFrom + x) == b.at(bFrom + y)) {
                ++x;
                ++y;
            }
            v[size_t(offset + k)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        if (found >= 0)
            break;
    }
    // More than maxEdits edits were needed: no script is written, and the caller shows the block
    // as replaced.
    if (found < 0)
        return false;

    QList<LineDiff::Line> reversed;
    int x = n;
    int y = m;
    for (int d = found; d > 0; --d) {
        // trace[d] holds v as it was before step d, for k in [-d-1, d+1].
        const std::vector<int>& prev = trace[size_t(d)];
        auto at = [&](int k) { return prev[size_t(k + d + 1)]; };
        const int k = x - y;
        // The forward choice, redone on the saved v, tells which neighbouring diagonal this point
        // came from.
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = at(prevK);
        const int prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            --x;
            --y;
            reversed.append({LineDiff::Op::Same, a.at(aFrom + x)});
        }
        // Going down moved y from prevY to prevY+1, so the added line is b[prevY]; going right
        // moved x, so the removed line is a[prevX].
        if (down)
            reversed.append({LineDiff::Op::Added, b.at(bFrom + prevY)});
        else
            reversed.append({LineDiff::Op::Removed, a.at(aFrom + prevX)});
        x = prevX;
        y = prevY;
    }
    // After step 1 only the opening run of equal lines back to the start is left.
    while (x > 0 && y > 0) {
        --x;
        --y;
        reversed.append({LineDiff::Op::Same, a.at(aFrom + x)});
    }
    // Steps were collected from the end back, so they are appended in reverse.
    for (auto it = reversed.crbegin(); it != reversed.crend(); ++it)
        out->append(*it);
    return true;
}

} // namespace

QList<LineDiff::Line> LineDiff::compare(const QStringList& before, const QStringList& after, int maxEdits) {
    QList<Line> out;
    int head = 0;
    while (head < before.size() && head < after.size() && before.at(head) == after.at(head))
        ++head;
    int tail = 0;
    // tail stops short of lines already counted in head: before [a], after [a, a] gives head 1 and
    // tail 0.
    while (tail < before.size() - head && tail < after.size() - head &&
           before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    for (int i = 0; i < head; ++i)
        out.append({Op::Same, before.at(i)});
    const int n = int(before.size()) - head - tail;
    const int m = int(after.size()) - head - tail;
    // Example: before p,q,r and after p,x,r give head 1 and tail 1; the middle q against x becomes
    // Removed q, Added x, so the result is p, -q, +x, r.
    if (!shortestScript(before, head, n, after, head, m, maxEdits, &out)) {
        for (int i = 0; i < n; ++i)
            out.append({Op::Removed, before.at(head + i)});
        for (int i = 0; i < m; ++i)
            out.append({Op::Added, after.at(head + i)});
    }
    for (int i = int(before.size()) - tail; i < before.size(); ++i)
        out.append({Op::Same, before.at(i)});
    return out;
}

QList<LineDiff::Line> LineDiff::compareTexts(const QString& before, const QString& after) {
    auto lines = [](const QString& text) {
        QString t = text;
        // CRLF is turned into LF before lone CR, else each CRLF would end two lines.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Splitting an empty text would give one empty line; it has none.
        return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    };
    return compare(lines(before), lines(after));
}

LineDiff::Summary LineDiff::summarize(const QList<Line>& lines) {
    Summary s;
    for (const Line& line : lines) {
        if (line.op == Op::Added)
            ++s.added;
        else if (line.op == Op::Removed)
            ++s.removed;
    }
    return s;
}

QString LineDiff::toHtml(const QList<Line>& lines, int context) {
    // Two equal texts are shown whole: there is nothing to find in them.
    const Summary summary = summarize(lines);
    const bool fold = summary.added + summary.removed > 0;
    QString html = QStringLiteral("<div style=\"white-space: pre-wrap\">");
    auto row = [&html](const QString& style, const QString& mark, const QString& text) {
        html += QStringLiteral("<div style=\"%1\">%2%3</div>")
                    .arg(style, mark, text.isEmpty() ? QStringLiteral("&nbsp;") : text.toHtmlEscaped());
    };
    for (int i = 0; i < lines.size();) {
        if (lines.at(i).op != Op::Same) {
            const bool added = lines.at(i).op == Op::Added;
            row(added ? QStringLiteral("background:#d8f5d8;color:#0a5c0a")
                      : QStringLiteral("background:#f8d8d8;color:#8a0000;text-decoration:line-through"),
                added ? QStringLiteral("＋ ") : QStringLiteral("－ "), lines.at(i).text);
            ++i;
            continue;
        }
        int end = i;
        while (end < lines.size() && lines.at(end).op == Op::Same)
            ++end;
        const int run = end - i;
        // A run that opens the diff keeps no lines before the first change, and one that closes it
        // keeps none after the last.
        const int keepHead = i == 0 ? 0 : context;
        const int keepTail = end == lines.size() ? 0 : context;
        // At least two lines must be hidden, since one would only be swapped for a marker row.
        // With context 3, a run of 10 between changes shows 3 lines, a marker for 4, then 3 lines;
        // an opening run of 10 shows a marker for 7, then 3.
        if (fold && run > keepHead + keepTail + 1) {
            for (int j = i; j < i + keepHead; ++j)
                row(QString(), QStringLiteral("　 "), lines.at(j).text);
            row(QStringLiteral("color:#888888"), QString(),
                QStringLiteral("…… 相同的 %1 段 ……").arg(run - keepHead - keepTail));
            for (int j = end - keepTail; j < end; ++j)
                row(QString(), QStringLiteral("　 "), lines.at(j).text);
        } else {
            for (int j = i; j < end; ++j)
                row(QString(), QStringLiteral("　 "), lines.at(j).text);
        }
        i = end;
    }
    html += QStringLiteral("</div>");
    return html;
}

} // namespace yz::recovery
