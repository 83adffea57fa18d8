// Our big numbers and GMP side by side on the operations the cipher leans on; prints one ratio line
// per operation (bench/support/pair_reporter.h).
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "big_ops.h"
#include "pair_reporter.h"

namespace {

// A random odd number of exactly `bits` bits, as decimal text (both sides read the same value).
std::string RandomNumber(std::mt19937_64& rng, int bits)
{
    // The number is built from 32-bit chunks, each shifted in from the low end, then cut to
    // length. For 400 bits the loop runs 13 times and yields up to 416 bits; the remainder modulo
    // 2^400 drops the surplus.
    mpz_t x;
    mpz_init(x);
    for (int i = 0; i < bits; i += 32) {
        mpz_mul_2exp(x, x, 32);
        mpz_add_ui(x, x, static_cast<unsigned long>(rng() & 0xFFFFFFFFu));
    }
    mpz_fdiv_r_2exp(x, x, bits);
    // Setting the top bit fixes the length: without it a draw with leading zeros would be shorter
    // than asked. The low bit makes the value odd, which also makes m396 an odd modulus.
    mpz_setbit(x, bits - 1);
    mpz_setbit(x, 0);
    char* text = mpz_get_str(nullptr, 10, x);
    std::string out = text;
    // mpz_get_str allocates the text with GMP's current allocator, so it goes back through GMP's
    // matching free function, which takes the block size: the digits plus the terminating zero.
    void (*release)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(text, out.size() + 1);
    mpz_clear(x);
    return out;
}

struct Operands {
    std::string a400, b400, a800, e396, m396, base396;
    Operands()
    {
        // The fixed seed gives the same operands in every run, so timings of different runs
        // compare. All six numbers come from one generator in turn: a changed order or length
        // alters the ones drawn after it.
        std::mt19937_64 rng(1219);
        a400 = RandomNumber(rng, 400);
        b400 = RandomNumber(rng, 400);
        a800 = RandomNumber(rng, 799);  // sums of the reader stay below 2^800
        e396 = RandomNumber(rng, 396);
        m396 = RandomNumber(rng, 396);
        // One bit shorter than the modulus, whose top bit is set: base < 2^395 <= m396, so the
        // power starts from an already reduced base.
        base396 = RandomNumber(rng, 395);
    }
};

const Operands& Inputs()
{
    // Built on the first call. Each benchmark asks for its inputs ahead of its timed loop, so
    // generating them is not measured.
    static const Operands operands;
    return operands;
}

CQBigNumber Ours(const std::string& decimal)
{
    CQBigNumber x;
    x.FromDisplay(decimal, 10);
    return x;
}

// Owns one mpz_t from constructor to destructor. Pass it by reference: a copy would share the
// limbs, and both destructors would clear them.
struct Gmp {
    mpz_t v;
    explicit Gmp(const std::string& decimal) { mpz_init_set_str(v, decimal.c_str(), 10); }
    Gmp() { mpz_init(v); }
    ~Gmp() { mpz_clear(v); }
};

void OursMul(benchmark::State& state)
{
    CQBigNumber a = Ours(Inputs().a400), b = Ours(Inputs().b400);
    for (auto _ : state)
        benchmark::DoNotOptimize(a * b);
}
void RefMul(benchmark::State& state)
{
    Gmp a(Inputs().a400), b(Inputs().b400);
    for (auto _ : state) {
        Gmp r;  // a fresh result, as ours returns a new number
        mpz_mul(r.v, a.v, b.v);
        benchmark::DoNotOptimize(r.v);
    }
}

void OursDiv(benchmark::State& state)
{
    CQBigNumber a = Ours(Inputs().a800), b = Ours(Inputs().b400);
    for (auto _ : state)
        benchmark::DoNotOptimize(a / b);
}
void RefDiv(benchmark::State& state)
{
    Gmp a(Inputs().a800), b(Inputs().b400);
    for (auto _ : state) {
        Gmp r;
        // The truncated quotient of a 799-bit number by a 400-bit one has 399 or 400 bits.
        mpz_tdiv_q(r.v, a.v, b.v);
        benchmark::DoNotOptimize(r.v);
    }
}

void OursToDisplay(benchmark::State& state)
{
    CQBigNumber a = Ours(Inputs().a800);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.ToDisplay(10));
}
void RefToDisplay(benchmark::State& state)
{
    Gmp a(Inputs().a800);
    // 799 bits make 241 decimal digits, so the text fits with its terminator. GMP writes into this
    // buffer and allocates no result string.
    char buffer[300];
    for (auto _ : state) {
        mpz_get_str(buffer, 10, a.v);
        benchmark::DoNotOptimize(buffer);
    }
}

void OursFromDisplay(benchmark::State& state)
{
    const std::string& text = Inputs().a800;
    for (auto _ : state) {
        // Constructed inside the loop, as on the GMP side, so both timings include setting up and
        // destroying the number.
        CQBigNumber x;
        x.FromDisplay(text, 10);
        benchmark::DoNotOptimize(x);
    }
}
void RefFromDisplay(benchmark::State& state)
{
    const std::string& text = Inputs().a800;
    for (auto _ : state) {
        Gmp x;
        mpz_set_str(x.v, text.c_str(), 10);
        benchmark::DoNotOptimize(x.v);
    }
}

void OursPowMod2(benchmark::State& state)
{
    CQBigNumber base = Ours(Inputs().base396), e = Ours(Inputs().e396), m = Ours(Inputs().m396);
    for (auto _ : state)
        benchmark::DoNotOptimize(base.powmod2(e, m));
}
void RefPowMod(benchmark::State& state)
{
    Gmp base(Inputs().base396), e(Inputs().e396), m(Inputs().m396), r;
    for (auto _ : state) {
        mpz_powm(r.v, base.v, e.v, m.v);
        benchmark::DoNotOptimize(r.v);
    }
}

// The part before the slash must be spelled alike on both sides, since it is what pairs them; a
// case lacking its partner gets no line.
BENCHMARK(OursMul)->Name("mul_400x400/ours")->Unit(benchmark::kNanosecond);
BENCHMARK(RefMul)->Name("mul_400x400/ref")->Unit(benchmark::kNanosecond);
BENCHMARK(OursDiv)->Name("div_800by400/ours")->Unit(benchmark::kNanosecond);
BENCHMARK(RefDiv)->Name("div_800by400/ref")->Unit(benchmark::kNanosecond);
BENCHMARK(OursToDisplay)->Name("todisplay10_800/ours")->Unit(benchmark::kNanosecond);
BENCHMARK(RefToDisplay)->Name("todisplay10_800/ref")->Unit(benchmark::kNanosecond);
BENCHMARK(OursFromDisplay)->Name("fromdisplay10_800/ours")->Unit(benchmark::kNanosecond);
BENCHMARK(RefFromDisplay)->Name("fromdisplay10_800/ref")->Unit(benchmark::kNanosecond);
BENCHMARK(OursPowMod2)->Name("powmod2_396/ours")->Unit(benchmark::kNanosecond);
BENCHMARK(RefPowMod)->Name("powmod2_396/ref")->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The vector owns the pointer array that Initialize edits in place, so it stays alive through
    // the run. Its last entry is left out of the count.
    std::vector<char*> args = murex::bench::withDefaultRepetitions(argc, argv, 5);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    murex::bench::PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Figures are kept in seconds per iteration, so 1e9 turns 2.5e-7 into 250 ns. This must follow
    // the run, which fills the reporter's samples.
    reporter.printPairs(1e9, "ns");
    benchmark::Shutdown();
    return 0;
}
