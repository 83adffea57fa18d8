// The presence handler's cost per answer as the network grows: one presence cycle of N answers from N
// computers at N addresses, each datagram split as the socket splits it and handled as the main view
// hands it on. The reference handles as many answers in cycles of 250, so each ratio line says how
// much dearer one answer is among N than among 250 (1.00 = flat). Times are per iteration (N answers).
// Ratio lines: bench/support/pair_reporter.h.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/peer_list.h"
#include "core/presence.h"
#include "core/utility.h"
#include "pair_reporter.h"

namespace {

constexpr int kBaseAnswers = 250;

// The answer of computer i: "PC<i>" of user "u<i>", each number five digits, at 10.0.0.0 + i. Made as
// the socket makes its datagrams: into one buffer, with a fresh sender address. The datagram of
// computer 0 is built once; the others change only the hex of their digits.
class Answers {
public:
    explicit Answers(CUtility& util)
        : datagram_(BuildPresenceDatagram(0x12345678u, PRESENCE_ANSWER,
                                          BuildPresencePayload(util, {"lab", "PC00000", "u00000"})))
    {
        const std::string payload = datagram_.substr(kPresenceHeaderBytes);
        hostDigits_ = kPresenceHeaderBytes + payload.find(',') + 1 + 2 * 2;  // after the hex of "PC"
        userDigits_ = kPresenceHeaderBytes + payload.rfind(',') + 1 + 2 * 1;  // after the hex of "u"
    }

    const std::string& Of(int i, QHostAddress& from)
    {
        for (int d = 4, n = i; d >= 0; --d, n /= 10) {
            datagram_[hostDigits_ + 2 * d + 1] = static_cast<char>('0' + n % 10);
            datagram_[userDigits_ + 2 * d + 1] = static_cast<char>('0' + n % 10);
        }
        from = QHostAddress(0x0A000000u + static_cast<quint32>(i) + 1u);
        return datagram_;
    }

private:
    std::string datagram_;
    std::size_t hostDigits_ = 0, userDigits_ = 0;
};

// One cycle: the list emptied, then the answers of computers 0 to cycleAnswers - 1.
void HearCycle(PeerList& peers, PresenceHandler& handler, Answers& answers, int cycleAnswers)
{
    peers.ClearPeers();
    peers.BeginCycle();
    for (int i = 0; i < cycleAnswers; ++i) {
        QHostAddress from;
        const auto split = SplitPresenceDatagram(answers.Of(i, from));
        benchmark::DoNotOptimize(handler.OnPresenceDatagram(split->kind, split->text, from));
    }
}

// Every iteration hears count answers in cycles of cycleAnswers.
void Cycles(benchmark::State& state, int count, int cycleAnswers)
{
    CUtility util;
    PeerList peers;
    PresenceHandler handler(peers, util, {.ownHost = [] { return std::string("SELF"); }, .ownBusy = {}, .sendAnswer = {}});
    Answers answers(util);
    for (auto _ : state) {
        for (int heard = 0; heard < count; heard += cycleAnswers)
            HearCycle(peers, handler, answers, cycleAnswers);
        if (peers.Peers().size() != static_cast<std::size_t>(cycleAnswers))
            state.SkipWithError("an answer was not listed");
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void Register(int count)
{
    const std::string name = "answers_" + std::to_string(count) + "_in_one_cycle";
    benchmark::RegisterBenchmark((name + "/ours").c_str(), [count](benchmark::State& s) { Cycles(s, count, count); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/ref").c_str(),
                                 [count](benchmark::State& s) { Cycles(s, count, kBaseAnswers); })
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args = murex::bench::withDefaultRepetitions(argc, argv, 5);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    for (const int n : {1000, 4000})
        Register(n);
    murex::bench::PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printPairs(1e6, "us");
    benchmark::Shutdown();
    return 0;
}
