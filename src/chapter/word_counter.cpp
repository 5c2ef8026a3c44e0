#include "word_counter.h"

#include "platform/gbk_text.h"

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

} // namespace

qint64 WordCounter::count(const QString& text) {
    return countBytes(GbkText::encodeStrictGbk(text));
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
