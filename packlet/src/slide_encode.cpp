// Sliding-window coder (kind 3): matches over a 4096-byte window, found through one binary search tree
// per first byte. Payload: groups of a flag byte (bit 0 for the first item) and up to eight items; a 1 bit
// is a literal byte, a 0 bit a reference of two bytes: position bits 0-7, then position bits 8-11 in the
// upper nibble and length - 3 in the lower one.
#include <packlet/packlet.h>

#include <bit>
#include <cstring>

#include "buffer_format.h"
#include "tables.h"

using namespace packlet::detail;

namespace {

uint64_t load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One step down a tree: the node to visit next, the side of its parent it hangs on (0 left, 1 right), and
// the bytes 1 to 8 of its string.
struct Step {
    uint64_t next;
    uint64_t side;
    uint64_t word;
};

// The step to the left when a < b, else the one to the right. The direction is as good as random, so a
// branch would be guessed wrong half the time: conditional moves where the compiler can be told to use
// them, masks elsewhere. Either way the walk's chain of dependent instructions stays short.
inline Step stepBelow(uint64_t a, uint64_t b, const Step& left, const Step& right)
{
#if defined(__GNUC__) && defined(__x86_64__)
    Step s = right;
    asm("cmp %[b], %[a]\n\t"
        "cmovb %[ln], %[n]\n\t"
        "cmovb %[ls], %[s]\n\t"
        "cmovb %[lw], %[w]"
        : [n] "+r"(s.next), [s] "+r"(s.side), [w] "+r"(s.word)
        : [a] "r"(a), [b] "r"(b), [ln] "r"(left.next), [ls] "r"(left.side), [lw] "r"(left.word)
        : "cc");
    return s;
#else
    const uint64_t m = 0 - static_cast<uint64_t>(a < b);
    return {right.next ^ ((right.next ^ left.next) & m), right.side ^ ((right.side ^ left.side) & m),
            right.word ^ ((right.word ^ left.word) & m)};
#endif
}

// The bytes 1 to 17 of a string, read once per insert and compared with those of each node on the walk.
// The first byte is equal by construction (one tree per first byte).
struct Key {
    uint64_t low;       // bytes 1 to 8 as loaded
    uint64_t high;      // bytes 9 to 16
    uint64_t lowOrder;  // the same, byte-swapped: compares as the strings sort
    uint64_t highOrder;
    uint8_t last;  // byte 17

    explicit Key(const uint8_t* s)
        : low(load64(s + 1)), high(load64(s + 9)), lowOrder(__builtin_bswap64(low)),
          highOrder(__builtin_bswap64(high)), last(s[17])
    {
    }

    // Number of equal leading bytes with the string b (1 to F), whose bytes 1 to 8 the caller has read
    // as x; step becomes the step to the left or right by the order of the two strings.
    int compare(const uint8_t* b, uint64_t x, const Step& left, const Step& right, Step& step) const
    {
        static_assert(SlideF == 18 && std::endian::native == std::endian::little);
        if (x != low) {
            step = stepBelow(lowOrder, __builtin_bswap64(x), left, right);
            return 1 + std::countr_zero(x ^ low) / 8;
        }
        const uint64_t y = load64(b + 9);
        if (y != high) {
            step = stepBelow(highOrder, __builtin_bswap64(y), left, right);
            return 9 + std::countr_zero(y ^ high) / 8;
        }
        step = stepBelow(last, b[17], left, right);
        return last == b[17] ? SlideF : 17;
    }

    // As compare, for a walk that needs only the order: true when the strings are equal over all F bytes.
    bool sameOrStep(const uint8_t* b, uint64_t x, const Step& left, const Step& right, Step& step) const
    {
        if (x != low) {
            step = stepBelow(lowOrder, __builtin_bswap64(x), left, right);
            return false;
        }
        const uint64_t y = load64(b + 9);
        if (y != high) {
            step = stepBelow(highOrder, __builtin_bswap64(y), left, right);
            return false;
        }
        step = stepBelow(last, b[17], left, right);
        return last == b[17];
    }

};

// Whether the strings a and b are equal over all F bytes.
inline bool sameStrings(const uint8_t* a, const uint8_t* b)
{
    uint16_t a16, b16;
    std::memcpy(&a16, a + 16, 2);
    std::memcpy(&b16, b + 16, 2);
    return load64(a) == load64(b) && load64(a + 8) == load64(b + 8) && a16 == b16;
}

constexpr unsigned Left = 0;
constexpr unsigned Right = 1;

// The search trees over the window of a Tables; the members of QCompress of the same names call these,
// and the coder's loop uses them directly so that they are inlined there.
template <class Tables> struct Trees {
    Tables& t;
    unsigned follower_ = SlideNil;  // the node after the last one replaced, while it may be replaced next

    void init()
    {
        for (int i = SlideN + 1; i <= SlideN + 256; ++i)
            t.child[2 * i + Right] = SlideNil;
        for (int i = 0; i < SlideN; ++i)
            t.link[i] = SlideNoLink;
        t.matchPosition = 0;
        t.matchLength = 0;
        follower_ = SlideNil;
    }

    // The step to child c of a node (NIL included: its string's bytes are the window's tail).
    Step stepTo(uint64_t c, uint64_t side) const { return {c, side, load64(&t.window[c + 1])}; }

    // Puts node q into the child slot at index slot.
    void hang(unsigned slot, unsigned q)
    {
        t.child[slot] = static_cast<uint16_t>(q);
        t.link[q] = static_cast<uint16_t>(slot);
    }

    // Node r takes the place of node p in its tree, with p's children.
    void replace(unsigned p, unsigned r)
    {
        hang(t.link[p], r);
        hang(2 * r + Left, t.child[2 * p + Left]);
        hang(2 * r + Right, t.child[2 * p + Right]);
        t.link[p] = SlideNoLink;
    }

    // After a string equal to an older one over all F bytes, the next string is mostly equal to the older
    // one's next: when it is, that node is the one the walk would end at, and r replaces it at once.
    [[gnu::always_inline]] bool replaceFollower(int r)
    {
        const unsigned next = follower_;
        if (next == SlideNil || t.link[next] == SlideNoLink || !sameStrings(&t.window[next], &t.window[r]))
            return false;
        replaceFully(next, static_cast<unsigned>(r));
        t.matchPosition = static_cast<int>(next);
        t.matchLength = SlideF;
        return true;
    }

    // One insert's walk down the tree of its string's first byte, taken a level at a time so that the
    // walks of two strings in different trees can be interleaved. With Match, the longest match among the
    // strings passed is kept (the first on the walk when several are as long); without, the walk only
    // finds the string's place.
    template <bool Match> struct Walk {
        Key key;
        unsigned r;
        uint64_t p;
        Step step;
        int bestLength = 0;
        int bestPosition = 0;
        unsigned replaced = SlideNil;  // the node r replaced, once the walk has ended at one
    };

    template <bool Match> [[gnu::always_inline]] Walk<Match> start(const Key& key, int r)
    {
        t.child[2 * r + Left] = t.child[2 * r + Right] = SlideNil;
        Walk<Match> w{key, static_cast<unsigned>(r), SlideN + 1u + t.window[r], {}};
        w.step = stepTo(t.child[2 * w.p + Right], Right);
        return w;
    }

    // One level of the walk; false once it has ended and w.r is in its tree.
    template <bool Match> [[gnu::always_inline]] bool advance(Walk<Match>& w)
    {
        if (w.step.next == SlideNil) {
            hang(static_cast<unsigned>(2 * w.p + w.step.side), w.r);
            if constexpr (Match) {
                t.matchPosition = w.bestPosition;
                t.matchLength = w.bestLength;
            }
            return false;
        }
        const uint64_t p = w.p = w.step.next;
        // Both children, and the first bytes of their strings, are read while the strings are compared,
        // to shorten the walk's chain of loads.
        const Step left = stepTo(t.child[2 * p + Left], Left);
        const Step right = stepTo(t.child[2 * p + Right], Right);
        bool same;
        if constexpr (Match) {
            const int i = w.key.compare(&t.window[p], w.step.word, left, right, w.step);
            const int longer = -static_cast<int>(i > w.bestLength);  // masks rather than a branch: hard to predict
            w.bestPosition ^= (w.bestPosition ^ static_cast<int>(p)) & longer;
            w.bestLength ^= (w.bestLength ^ i) & longer;
            same = i >= SlideF;
        } else {
            same = w.key.sameOrStep(&t.window[p], w.step.word, left, right, w.step);
        }
        if (!same) return true;
        replaceFully(static_cast<unsigned>(p), w.r);
        if constexpr (Match) {
            t.matchPosition = static_cast<int>(p);
            t.matchLength = SlideF;
        }
        w.replaced = static_cast<unsigned>(p);
        return false;
    }

    template <bool Match> void ended(const Walk<Match>& w)
    {
        follower_ = w.replaced == SlideNil ? SlideNil : (w.replaced + 1) & (SlideN - 1);
    }

    // Inserts the string at window position r into the tree of its first byte; a string equal over all F
    // bytes replaces the older one. With Match, the longest match among the strings already there is
    // recorded.
    template <bool Match> [[gnu::always_inline]] void insert(int r)
    {
        if (needsWalk(r)) walk<Match>(Key(&t.window[r]), r);
    }

    // Whether the string at r must be walked to its place: false when it replaced the follower.
    [[gnu::always_inline]] bool needsWalk(int r)
    {
        return !replaceFollower(r);
    }

    template <bool Match> [[gnu::always_inline]] void walk(const Key& key, int r)
    {
        Walk<Match> w = start<Match>(key, r);
        while (advance(w)) {
        }
        ended(w);
    }

    // Inserts the strings at a (which needs a walk) and b, whose first bytes differ, as insert(a) then
    // insert(b) would: their walks are interleaved, each one's loads under way while the other's compares
    // run. With Match, b's match is recorded.
    template <bool Match> [[gnu::always_inline]] void insertTwo(const Key& keyA, int a, int b)
    {
        Walk<false> x = start<false>(keyA, a);
        const Key keyB(&t.window[b]);
        Walk<Match> y = start<Match>(keyB, b);
        for (;;) {
            if (!advance(x)) {
                while (advance(y)) {
                }
                break;
            }
            if (!advance(y)) {
                while (advance(x)) {
                }
                break;
            }
        }
        ended(y);
    }

    // r, equal to p over all F bytes, replaces it.
    void replaceFully(unsigned p, unsigned r)
    {
        replace(p, r);
        follower_ = (p + 1) & (SlideN - 1);
    }

    // Removes the string at window position p from its tree; nothing happens when p is in no tree.
    void remove(int p)
    {
        const unsigned slot = t.link[p];
        if (slot == SlideNoLink) return;
        const unsigned left = t.child[2 * p + Left];
        const unsigned right = t.child[2 * p + Right];
        unsigned q = right == SlideNil ? left : right;  // with one child or none, that child
        if (left != SlideNil && right != SlideNil) {
            // With two, the rightmost node of the left subtree.
            q = left;
            if (t.child[2 * q + Right] != SlideNil) {
                do {
                    q = t.child[2 * q + Right];
                } while (t.child[2 * q + Right] != SlideNil);
                hang(t.link[q], t.child[2 * q + Left]);
                hang(2 * q + Left, left);
            }
            hang(2 * q + Right, right);
        }
        hang(slot, q);
        t.link[p] = SlideNoLink;
    }
};

}  // namespace

void QCompress::init_tree()
{
    Trees<Tables>{*t_}.init();
}

void QCompress::insert_node(int r)
{
    Trees<Tables>{*t_}.insert<true>(r);
}

void QCompress::delete_node(int p)
{
    Trees<Tables>{*t_}.remove(p);
}

long QCompress::QSlide(uint8_t* dst, const uint8_t* src, long len)
{
    if (len < 1 || len > MaxLength || dst == nullptr || src == nullptr) return -1;
    if (len <= 17) return 0;
    startHeader(dst, KindSlide, len);
    Tables& t = *t_;

    Trees<Tables> trees{t};
    trees.init();
    std::memset(t.window, 0, sizeof t.window);
    int s = 0;
    int r = SlideN - SlideF;
    long in = 0;
    int lookAhead = 0;
    while (lookAhead < SlideF && in < len)
        t.window[r + lookAhead++] = src[in++];
    for (int i = 1; i <= SlideF; ++i)
        trees.insert<false>(r - i);
    trees.insert<true>(r);

    uint8_t group[1 + 2 * 8];
    int groupSize = 1;
    uint8_t mask = 1;
    group[0] = 0;
    long out = HeaderSize;
    while (lookAhead > 0) {
        if (t.matchLength > lookAhead) t.matchLength = lookAhead;
        if (t.matchLength <= SlideThreshold) {
            t.matchLength = 1;
            group[0] |= mask;
            group[groupSize++] = t.window[r];
        } else {
            group[groupSize++] = static_cast<uint8_t>(t.matchPosition);
            group[groupSize++] =
                static_cast<uint8_t>((t.matchPosition >> 4 & 0xf0) | (t.matchLength - (SlideThreshold + 1)));
        }
        mask = static_cast<uint8_t>(mask << 1);
        if (mask == 0) {
            if (out + groupSize > len) return 0;
            std::memcpy(dst + out, group, groupSize);
            out += groupSize;
            group[0] = 0;
            groupSize = 1;
            mask = 1;
        }
        const int itemLength = t.matchLength;
        int i = 0;
        auto take = [&] {
            trees.remove(s);
            const uint8_t c = src[in++];
            t.window[s] = c;
            if (s < SlideF - 1) t.window[s + SlideN] = c;
            s = (s + 1) & (SlideN - 1);
            r = (r + 1) & (SlideN - 1);
        };
        // Only the last string of an item needs its match: the next item starts there.
        for (; i < itemLength && in < len; ++i) {
            take();
            if (i == itemLength - 1) {
                trees.insert<true>(r);
                continue;
            }
            if (!trees.needsWalk(r)) continue;
            const Key key(&t.window[r]);
            // The next string goes in with this one when it is in another tree, and the oldest string,
            // whose removal then comes before this one's walk, is in none or not in this one's: the trees
            // end as they would one string at a time.
            const int r2 = (r + 1) & (SlideN - 1);
            const int s2 = s;
            if (in < len && t.window[r2] != t.window[r] &&
                (t.link[s2] == SlideNoLink || t.window[s2] != t.window[r])) {
                const int r1 = r;
                take();
                ++i;
                if (i == itemLength - 1)
                    trees.insertTwo<true>(key, r1, r2);
                else
                    trees.insertTwo<false>(key, r1, r2);
                continue;
            }
            trees.walk<false>(key, r);
        }
        for (; i < itemLength; ++i) {
            trees.remove(s);
            s = (s + 1) & (SlideN - 1);
            r = (r + 1) & (SlideN - 1);
            if (--lookAhead == 0) break;
            if (i == itemLength - 1)
                trees.insert<true>(r);
            else
                trees.insert<false>(r);
        }
    }
    if (groupSize > 1) {
        if (out + groupSize > len) return 0;
        std::memcpy(dst + out, group, groupSize);
        out += groupSize;
    }
    finishHeader(dst, out);
    return out;
}
