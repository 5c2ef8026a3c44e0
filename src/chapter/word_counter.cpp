#include "word_counter.h"

#include "platform/gbk_text.h"

#include <QList>
#include <array>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace yz::chapter {

namespace {

using Byte = unsigned char;

// The byte classes of the walk. "Other" (controls, blank, line ends, 0x7F)
// counts nothing and keeps the step of the last counted byte.
bool isHigh(Byte b) {
    return b >= 0x80;
}
bool isPrintable(Byte b) {
    return b > 0x20 && b < 0x7F;
}
bool isOther(Byte b) {
    return (b >= 0x01 && b <= 0x20) || b == 0x7F;
}

// Each run finder returns the first index at or after `i` whose byte is not
// of the class, or `size`. Long runs are the common case (a paragraph of
// Chinese is one run of high bytes), so sixteen bytes are tested at a time.
template <typename Pred> qsizetype scalarRunEnd(const Byte* p, qsizetype i, qsizetype size, Pred inClass) {
    while (i < size && inClass(p[i]))
        ++i;
    return i;
}

#if defined(__SSE2__)
// Masks of the bytes of one class among sixteen, one bit per byte.
struct HighMask {
    static int of(__m128i v) { return _mm_movemask_epi8(v); }
};
struct PrintableMask {
    // Signed compares: bytes from 0x80 are negative and fall outside.
    static int of(__m128i v) {
        const __m128i above = _mm_cmpgt_epi8(v, _mm_set1_epi8(0x20));
        const __m128i below = _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F));
        return _mm_movemask_epi8(_mm_and_si128(above, below));
    }
};
struct OtherMask {
    static int of(__m128i v) {
        const __m128i positive = _mm_cmpgt_epi8(v, _mm_setzero_si128());
        const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x21));
        const __m128i del = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F));
        return _mm_movemask_epi8(_mm_or_si128(_mm_and_si128(positive, low), del));
    }
};

template <typename Mask, typename Pred>
inline qsizetype runEnd(const Byte* p, qsizetype i, qsizetype size, Pred inClass) {
    while (i + 32 <= size) {
        const unsigned lo = unsigned(Mask::of(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        const unsigned hi = unsigned(Mask::of(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16))));
        const unsigned outside = ~(lo | (hi << 16));
        if (outside != 0)
            return i + __builtin_ctz(outside);
        i += 32;
    }
    return scalarRunEnd(p, i, size, inClass);
}

qsizetype highRunEnd(const Byte* p, qsizetype i, qsizetype n) {
    return runEnd<HighMask>(p, i, n, isHigh);
}
qsizetype printableRunEnd(const Byte* p, qsizetype i, qsizetype n) {
    return runEnd<PrintableMask>(p, i, n, isPrintable);
}
qsizetype otherRunEnd(const Byte* p, qsizetype i, qsizetype n) {
    return runEnd<OtherMask>(p, i, n, isOther);
}
#else
qsizetype highRunEnd(const Byte* p, qsizetype i, qsizetype n) {
    return scalarRunEnd(p, i, n, isHigh);
}
qsizetype printableRunEnd(const Byte* p, qsizetype i, qsizetype n) {
    return scalarRunEnd(p, i, n, isPrintable);
}
qsizetype otherRunEnd(const Byte* p, qsizetype i, qsizetype n) {
    return scalarRunEnd(p, i, n, isOther);
}
#endif

// The classes a byte can have in the walk. A GBK character is one byte (ASCII
// or the '?' standing for a character GBK lacks) or two: a lead byte from
// 0x81 and a trail byte that is either high again or an ASCII letter or mark.
enum ByteClass : quint8 { End = 0, High = 1, Printable = 2, Other = 3 };

ByteClass classOf(Byte b) {
    if (b == 0)
        return End;
    if (isHigh(b))
        return High;
    return isPrintable(b) ? Printable : Other;
}

// One entry per UTF-16 unit: bits 0-1 the class of its first GBK byte, bits
// 2-3 the class of its second, bit 4 set when it has two.
constexpr quint8 kTwoBytes = 0x10;

quint8 entryOf(QByteArrayView gbk) {
    quint8 entry = classOf(Byte(gbk[0]));
    if (gbk.size() == 2)
        entry |= quint8(classOf(Byte(gbk[1])) << 2) | kTwoBytes;
    return entry;
}

// The units that can end a run of counted characters: NUL, controls, blank,
// DEL and surrogates (whose pairs and lone halves the walk takes one by one).
bool isRunBreak(char16_t u) {
    return u <= 0x20 || u == 0x7F || QChar::isSurrogate(u);
}

// The first index at or after `i` whose unit is a run break, or `size`.
qsizetype countedRunEnd(const char16_t* p, qsizetype i, qsizetype size) {
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi16(0x20);
    const __m128i del = _mm_set1_epi16(0x7F);
    const __m128i surrogateMask = _mm_set1_epi16(short(0xF800));
    const __m128i surrogate = _mm_set1_epi16(short(0xD800));
    while (i + 8 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Unsigned u <= 0x20: subtracting 0x20 with saturation leaves 0.
        const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(v, blank), _mm_setzero_si128());
        const __m128i breaks = _mm_or_si128(_mm_or_si128(low, _mm_cmpeq_epi16(v, del)),
                                            _mm_cmpeq_epi16(_mm_and_si128(v, surrogateMask), surrogate));
        const unsigned mask = unsigned(_mm_movemask_epi8(breaks));
        if (mask != 0)
            return i + __builtin_ctz(mask) / 2;
        i += 8;
    }
#endif
    while (i < size && !isRunBreak(p[i]))
        ++i;
    return i;
}

// The table is made once from the very encoder the byte walk uses, so the two
// cannot disagree about any character. GBK is stateless: the bytes of a text
// are the bytes of its characters one after the other, so one encoding of all
// 63,488 non-surrogate units splits back into each unit's own bytes.
class GbkClassTable {
public:
    GbkClassTable() {
        QString all;
        all.reserve(0x10000);
        for (char32_t u = 0; u < 0x10000; ++u)
            if (!QChar::isSurrogate(u))
                all.append(QChar(char16_t(u)));
        const QByteArray gbk = GbkText::encodeStrictGbk(all);
        qsizetype at = 0;
        bool whole = true;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const qsizetype length = at < gbk.size() && isHigh(Byte(gbk[at])) ? 2 : 1;
            if (at + length > gbk.size()) {
                whole = false;
                break;
            }
            m_entries[all[i].unicode()] = entryOf(QByteArrayView(gbk).sliced(at, length));
            at += length;
        }
        if (!whole || at != gbk.size()) {
            // Not the encoder we know: ask it about each unit on its own.
            for (const QChar c : std::as_const(all))
                m_entries[c.unicode()] = entryOf(GbkText::encodeStrictGbk(QString(c)));
        }
        // A surrogate pair is a character outside GBK: one '?'. A surrogate
        // on its own gets what the encoder gives it (a substitute byte, or
        // nothing for a high surrogate that ends the text).
        m_pair = entryOf(GbkText::encodeStrictGbk(QStringLiteral("\U0001F600")));
        m_lone = unitsOf(GbkText::encodeStrictGbk(QString(QChar(0xDC00))));
        const QByteArray endingHigh = GbkText::encodeStrictGbk(QString(QChar(0xD800)));
        m_loneHighAtEnd = unitsOf(endingHigh);
        for (char32_t u = 0; u < 0x10000; ++u)
            if (!isRunBreak(char16_t(u)) && (m_entries[u] & 3) != High && (m_entries[u] & 3) != Printable)
                m_alignedRunsCount = false;
    }

    quint8 operator[](char16_t unit) const { return m_entries[unit]; }
    // True when every unit that is no control, blank, DEL or surrogate
    // counts where the walk lands on its first byte, as it does with GBK.
    bool alignedRunsCount() const { return m_alignedRunsCount; }
    quint8 pair() const { return m_pair; }
    // The bytes of a lone surrogate, as up to two entries (none when empty).
    const QList<quint8>& lone() const { return m_lone; }
    const QList<quint8>& loneHighAtEnd() const { return m_loneHighAtEnd; }

private:
    static QList<quint8> unitsOf(const QByteArray& gbk) {
        QList<quint8> units;
        for (qsizetype at = 0; at < gbk.size();) {
            const qsizetype length = isHigh(Byte(gbk[at])) && at + 1 < gbk.size() ? 2 : 1;
            units.append(entryOf(QByteArrayView(gbk).sliced(at, length)));
            at += length;
        }
        return units;
    }

    std::array<quint8, 0x10000> m_entries{};
    quint8 m_pair = Printable;
    QList<quint8> m_lone;
    QList<quint8> m_loneHighAtEnd;
    bool m_alignedRunsCount = true;
};

const GbkClassTable& classTable() {
    // Immutable once made; made on first use because a program that never
    // counts need not pay for it.
    static const GbkClassTable table;
    return table;
}

// The walk over the characters instead of their bytes. `pending` is 1 when
// the walk's next position is the second byte of the next character's
// bytes, i.e. a step of two left the previous character's one byte behind.
struct CharacterWalk {
    qint64 counted = 0;
    int step = 1;
    int pending = 0;

    // False when the walk lands on the end byte.
    bool take(quint8 entry) {
        const int length = entry & kTwoBytes ? 2 : 1;
        int offset = 0;
        if (pending) {
            if (length == 1) {
                pending = 0; // stepped over, never examined
                return true;
            }
            offset = 1;
        }
        switch ((entry >> (2 * offset)) & 3) {
        case End:
            return false;
        case High:
            ++counted;
            step = 2;
            break;
        case Printable:
            ++counted;
            step = 1;
            break;
        default:
            break;
        }
        // A lead byte is always high, so the walk never lands twice in one
        // character: what is left over falls into the next.
        pending = offset + step - length;
        return true;
    }
};

} // namespace

qint64 WordCounter::count(QStringView text) {
    Walk walk;
    WordCounter::walk(text, walk, true);
    return walk.counted;
}

void WordCounter::walk(QStringView text, Walk& state, bool last) {
    if (state.ended)
        return;
    const GbkClassTable& table = classTable();
    CharacterWalk walk{state.counted, state.step, state.pending};
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    bool ended = false;
    for (qsizetype i = 0; i < size; ++i) {
        // Landing on a character's first byte, every character counts until
        // a control, blank or surrogate: Chinese and '?' alike. Only the last
        // one's width matters, for the step it leaves behind.
        if (walk.pending == 0 && table.alignedRunsCount()) {
            const qsizetype end = countedRunEnd(units, i, size);
            if (end > i) {
                walk.counted += end - i;
                walk.step = (table[units[end - 1]] & 3) == High ? 2 : 1;
                i = end;
                if (i == size)
                    break;
            }
        }
        const char16_t unit = units[i];
        if (!QChar::isSurrogate(unit)) [[likely]] {
            if (!walk.take(table[unit])) {
                ended = true;
                break;
            }
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            ++i;
            if (!walk.take(table.pair())) {
                ended = true;
                break;
            }
            continue;
        }
        const bool endingHigh = last && QChar::isHighSurrogate(unit) && i + 1 == size;
        for (const quint8 entry : endingHigh ? table.loneHighAtEnd() : table.lone()) {
            if (!walk.take(entry)) {
                ended = true;
                break;
            }
        }
        if (ended)
            break;
    }
    state = Walk{walk.counted, walk.step, walk.pending, ended};
}

qint64 WordCounter::countBytes(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const Byte*>(bytes.data());
    const qsizetype size = bytes.size();
    qint64 counted = 0;
    qsizetype step = 1;
    qsizetype i = 0;
    // Instead of visiting one byte per turn, each turn takes a whole run of
    // one class at once; the result is the same as the byte-by-byte walk.
    while (i < size) {
        const Byte b = p[i];
        if (isHigh(b)) {
            // The walk lands on every second byte of the run, each counted.
            const qsizetype visits = (highRunEnd(p, i, size) - i + 1) / 2;
            counted += visits;
            i += 2 * visits;
            step = 2;
        } else if (isPrintable(b)) {
            const qsizetype end = printableRunEnd(p, i, size);
            counted += end - i;
            i = end;
            step = 1;
        } else if (b == 0) {
            break;
        } else if (step == 1) {
            i = otherRunEnd(p, i, size);
        } else {
            i += 2;
        }
    }
    return counted;
}

} // namespace yz::chapter
