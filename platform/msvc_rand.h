// The linear congruential generator of the classic C runtime rand() (state * 214013 + 2531011), for numbers
// that must come out as that generator gives them.
#pragma once

#include <cstdint>

namespace murex {

inline constexpr int kMsvcRandMax = 32767;

class MsvcRandom {
public:
    explicit MsvcRandom(uint32_t seed = 1) : state_(seed) {}
    void seed(uint32_t seed) { state_ = seed; }
    // The next number, 0 to kMsvcRandMax.
    int next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

private:
    uint32_t state_;
};

// srand and rand over a generator of the calling thread, which starts at seed 1 like the runtime's.
void msvcSrand(uint32_t seed);
int msvcRand();

}  // namespace murex
