// Two threads enciphering with different moduli at the same time get the results of a single thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <veilcode/veilcode.h>

namespace {

struct Job {
    const char* e;
    const char* n;
};

// Enciphers a run of blocks; every block re-enters the residue cache with the job's modulus.
std::vector<std::string> EncipherRun(const Job& job)
{
    CCipher cipher;
    std::vector<std::string> out;
    for (int i = 0; i < 200; ++i) {
        std::string hex;
        std::string block(1 + i % 60, static_cast<char>(i));
        block[0] = static_cast<char>(0x10 + i % 7);
        std::string in;
        cipher.Bin2CharHex(in, block);
        EXPECT_EQ(cipher.Cipher_(job.e, job.n, in, hex), 0);
        CQBigNumber x;
        x.FromDisplay(job.n, 10);
        out.push_back(hex + "/" + x.mod(CQBigNumber(1000003 + i)).ToDisplay(10));
    }
    return out;
}

TEST(VeilcodeThreads, ParallelResultsMatchSerialOnes)
{
    // Moduli below 2^396, where every block of up to 60 bytes fits the range.
    const Job jobs[2] = {
        {"65537", "100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                  "00000000000000000001"},
        {"3", "9876543210987654321098765432109876543210987654321098765432109876543210987654321098765432109876"
              "543211"},
    };
    std::vector<std::string> serial[2] = {EncipherRun(jobs[0]), EncipherRun(jobs[1])};
    std::vector<std::string> parallel[2];
    std::thread a([&] { parallel[0] = EncipherRun(jobs[0]); });
    std::thread b([&] { parallel[1] = EncipherRun(jobs[1]); });
    a.join();
    b.join();
    EXPECT_EQ(parallel[0], serial[0]);
    EXPECT_EQ(parallel[1], serial[1]);
}

}  // namespace
