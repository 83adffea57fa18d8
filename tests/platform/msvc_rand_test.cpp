#include "platform/msvc_rand.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace murex;

namespace {

std::vector<int> draw(MsvcRandom& generator, int count)
{
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(generator.next());
    return numbers;
}

TEST(MsvcRand, GivesTheRuntimesSequence)
{
    MsvcRandom generator;  // seed 1, as before any srand
    EXPECT_EQ(draw(generator, 5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
    generator.seed(0);
    EXPECT_EQ(draw(generator, 3), (std::vector<int>{38, 7719, 21238}));
    generator.seed(0xFFFFFFFFu);  // the state wraps modulo 2^32
    const int first = generator.next();
    EXPECT_GE(first, 0);
    EXPECT_LE(first, kMsvcRandMax);
}

TEST(MsvcRand, FreeFunctionsKeepOneStatePerThread)
{
    msvcSrand(12345);
    EXPECT_EQ(msvcRand(), 7584);
    std::vector<int> other;
    std::thread([&] {
        other.push_back(msvcRand());  // a new thread starts at seed 1
        msvcSrand(0);
        other.push_back(msvcRand());
    }).join();
    EXPECT_EQ(other, (std::vector<int>{41, 38}));
    EXPECT_EQ(msvcRand(), 19164);  // this thread's sequence went on undisturbed
}

}  // namespace
