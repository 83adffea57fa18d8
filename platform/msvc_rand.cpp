/*
 * Gives each calling thread its own generator, so threads never disturb each other's sequence.
 */
#include "platform/msvc_rand.h"

namespace murex {
namespace {
thread_local MsvcRandom t_generator;
}

void msvcSrand(uint32_t seed)
{
    t_generator.seed(seed);
}

int msvcRand()
{
    return t_generator.next();
}

}  // namespace murex
