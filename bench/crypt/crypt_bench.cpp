// Enciphering and deciphering a 10,240-byte CP932 text: each stage alone, then the whole job with
// its work files; and each direction of the whole job alone on a 16 MiB text (its CPU time is the
// figure that counts: the job runs on a worker thread), beside the compression layers alone on it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "core/key_constants.h"
#include "crypt/cipher_body.h"
#include "crypt/compress_file.h"
#include "crypt/crypt_job.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"

namespace {

constexpr char kPassword[] = "bench password";

// The cipher is needed only while the table is built; the table is returned by value, so nothing
// refers to the local object afterwards.
KeyTable Keys()
{
    CCipher cipher;
    return SystemKeyTable(cipher, KeyConstants::Defaults());
}

// Built on the first call and then shared by reference, so fixtures, stages and jobs all work with
// the same key table.
const KeyTable& SharedKeys()
{
    static const KeyTable keys = Keys();
    return keys;
}

std::string Text(std::size_t size = 10240)
{
    const std::string line =
        murex::cp932("本日の会議は午後三時から第二会議室で行います。資料ｎｏ．") + "\r\n";
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += std::to_string(i) + line;
    text.resize(size);
    return text;
}

TrailerKeys TrailerKeysOf(const KeyTable& keys)
{
    return {keys[KEY_N], keys[KEY_BUILTIN_E], keys[KEY_BUILTIN_D]};
}

// Holds the input and output of each stage, so that a benchmark can time one stage without running
// those before it. The member initializers run before the constructor body, which therefore finds
// the text and the prefix already set.
struct Prepared {
    CUtility util;
    std::string plain = Text();
    std::string compressed, hex, prefix = "313233", file, fileHex;
    KeyPair user, fromPrefix;
    Prepared()
    {
        const KeyTable& k = SharedKeys();
        // The result is dereferenced unchecked, as are both key pairs below: the fixture depends
        // on these fixed inputs succeeding.
        compressed = *CompressBytes(plain);
        util.m_cipher.Bin2CharHex(hex, compressed);
        // One pair comes from the prefix followed by the password, the other from the prefix
        // alone. ReadTrailerAndCheck rebuilds the first in the same way from the prefix it reads
        // out of the trailer, so the order of the two parts must match there.
        user = *DeriveKeyPair(util.m_cipher, k[KEY_P], k[KEY_Q], prefix + kPassword);
        fromPrefix = *DeriveKeyPair(util.m_cipher, k[KEY_P], k[KEY_Q], prefix);
        // The finished file is the enciphered body, as long as the compressed text, followed by
        // the trailer. EncipherBlocks depends on this layout to find the trailer.
        EncipherHex(util, hex, {user.d, "hint", prefix, "12"}, user.e, fromPrefix.e, TrailerKeysOf(k), {},
                    file);
        util.m_cipher.Bin2CharHex(fileHex, file);
    }
};

Prepared& Shared()
{
    static Prepared prepared;
    return prepared;
}

void Compress(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CompressBytes(Shared().plain));
}

void Hex(benchmark::State& state)
{
    std::string hex;
    for (auto _ : state) {
        Shared().util.m_cipher.Bin2CharHex(hex, Shared().compressed);
        benchmark::DoNotOptimize(hex);
    }
}

// Derives both pairs anew in each iteration instead of taking them from the fixture, so the figure
// includes the derivations as well as building the trailer.
void KeysAndTrailer(benchmark::State& state)
{
    const KeyTable& k = SharedKeys();
    Prepared& p = Shared();
    for (auto _ : state) {
        const auto user = DeriveKeyPair(p.util.m_cipher, k[KEY_P], k[KEY_Q], p.prefix + kPassword);
        const auto fromPrefix = DeriveKeyPair(p.util.m_cipher, k[KEY_P], k[KEY_Q], p.prefix);
        benchmark::DoNotOptimize(BuildTrailer(p.util, {user->d, "hint", p.prefix, "12"}, user->e,
                                              fromPrefix->e, TrailerKeysOf(k)));
    }
}

void EncipherBlocks(benchmark::State& state)
{
    Prepared& p = Shared();
    // The body is as long as the compressed data, so everything from that offset on is the
    // trailer.
    const std::string trailer = p.file.substr(p.compressed.size());
    // The block lengths are worked out once before the loop, which leaves only the block pass in
    // the figure.
    const auto stream = BlockLengthStream(p.util.m_cipher, trailer, p.user.e, SharedKeys()[KEY_N]);
    for (auto _ : state) {
        std::string body;
        RunBlockPass(p.util.m_cipher, p.hex, p.hex.size(), *stream, p.user.e, SharedKeys()[KEY_N], body, {});
        benchmark::DoNotOptimize(body);
    }
}

void ReadTrailerAndCheck(benchmark::State& state)
{
    Prepared& p = Shared();
    const KeyTable& k = SharedKeys();
    for (auto _ : state) {
        // A new record for each iteration, so the prefix used below comes from this pass over the
        // trailer and not from an earlier one.
        TrailerInfo info;
        ReadTrailer(p.util.m_cipher, p.file, k[KEY_P], k[KEY_Q], TrailerKeysOf(k), info);
        const auto user = DeriveKeyPair(p.util.m_cipher, k[KEY_P], k[KEY_Q], info.prefix + kPassword);
        benchmark::DoNotOptimize(ReadCheckText(p.util.m_cipher, p.file, info, user->d, k[KEY_N]));
    }
}

void DecipherBlocks(benchmark::State& state)
{
    Prepared& p = Shared();
    const KeyTable& k = SharedKeys();
    TrailerInfo info;
    // Reading the trailer is timed in ReadTrailerAndCheck; here it runs once, before the loop, and
    // only supplies what DecipherBody needs.
    ReadTrailer(p.util.m_cipher, p.file, k[KEY_P], k[KEY_Q], TrailerKeysOf(k), info);
    for (auto _ : state) {
        std::string compressed;
        DecipherBody(p.util.m_cipher, p.file, p.fileHex, info, p.user.e, k[KEY_N], {}, compressed);
        benchmark::DoNotOptimize(compressed);
    }
}

void Decompress(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DecompressBytes(Shared().compressed));
}

// Stands in for the user, so that a job runs through without waiting for input. Both password
// answers carry the same password, which lets a decryption open what an encryption wrote.
class BenchPrompts : public CryptPrompts {
public:
    PasswordAnswer AskNewPassword(const std::string& secondKey,
                                  const std::function<std::string(const PasswordAnswer&)>& accept) override
    {
        PasswordAnswer answer{true, kPassword, "hint", secondKey};
        // An empty string from accept means the password was taken; any other text turns the
        // answer into a refusal.
        answer.ok = accept(answer).empty();
        return answer;
    }
    PasswordAnswer AskTextPassword(const std::string&, const std::string& secondKey) override
    {
        return {true, kPassword, {}, secondKey};
    }
    murex::PromptAnswer Ask(const murex::Prompt&) override { return murex::PromptAnswer::No; }
};

// One job with its work files in folder; false when it does not end as it should.
bool RunJob(const std::string& folder, int direction)
{
    static CryptServices services{nullptr, std::make_shared<BenchPrompts>()};
    CFileCrypt job;
    job.CopyKeys(SharedKeys());
    job.m_nDirection = direction;
    job.m_strSource = folder + (direction == JOBDIR_ENCRYPT ? "mail_data.pdt" : "mail_data.pdt.hv3");
    // The destination has the .hv3 name in both directions, so a decryption gets one path as
    // source and destination. It also needs an earlier encryption in the same folder to have
    // written that file.
    job.m_strDest = folder + "mail_data.pdt.hv3";
    job.m_strWork1 = folder + "temp_data.pdt";
    job.m_strWork2 = folder + "temp_hexa.pdt";
    return RunCryptJob(job, services) == (direction == JOBDIR_ENCRYPT ? JOBRES_ENCRYPTED : JOBRES_DECRYPTED);
}

// The process id keeps two benchmark processes out of each other's files. The closing slash is
// required, because RunJob and the callers append file names by plain concatenation.
std::string JobFolder()
{
    const std::string folder =
        std::filesystem::temp_directory_path().string() + "/crypt_bench_" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

// The whole job with its files: encrypt, then decrypt back.
void WholeJob(benchmark::State& state)
{
    const std::string folder = JobFolder();
    for (auto _ : state) {
        // This write falls inside the timed region, unlike the one in LargeTextJob.
        murex::replaceFileAtomically(folder + "mail_data.pdt", Shared().plain);
        // The order matters: the decryption reads the file that the encryption has just written.
        for (const int direction : {JOBDIR_ENCRYPT, JOBDIR_DECRYPT})
            if (!RunJob(folder, direction)) state.SkipWithError("job failed");
    }
    std::filesystem::remove_all(folder);
}

const std::string& LargeText()
{
    static const std::string plain = Text(16u << 20);
    return plain;
}

// The compression layers alone on the 16 MiB text: an encryption compresses and, to check the file it
// writes, decompresses; a decryption decompresses. The rest of each job's time is its own.
void LargeTextLayers(benchmark::State& state)
{
    // Made before the loop for both arguments. It also forces LargeText to be built here, so a
    // compression run does not pay for generating the text.
    static const std::string packed = *CompressBytes(LargeText());
    const bool decompress = state.range(0) != 0;
    for (auto _ : state) {
        if (decompress)
            benchmark::DoNotOptimize(DecompressBytes(packed));
        else
            benchmark::DoNotOptimize(CompressBytes(LargeText()));
    }
}

// One direction of the job on a 16 MiB text; what the other direction needs is made untimed.
void LargeTextJob(benchmark::State& state)
{
    const std::string& plain = LargeText();
    const int direction = static_cast<int>(state.range(0));
    const std::string folder = JobFolder();
    for (auto _ : state) {
        // Writing the plain file and, for a decryption, the encryption that has to come first are
        // both kept out of the figure.
        state.PauseTiming();
        murex::replaceFileAtomically(folder + "mail_data.pdt", plain);
        if (direction == JOBDIR_DECRYPT && !RunJob(folder, JOBDIR_ENCRYPT)) state.SkipWithError("job failed");
        state.ResumeTiming();
        if (!RunJob(folder, direction)) state.SkipWithError("job failed");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(Compress)->Unit(benchmark::kMicrosecond);
BENCHMARK(Hex)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeysAndTrailer)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncipherBlocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadTrailerAndCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecipherBlocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(Decompress)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeJob)->Unit(benchmark::kMillisecond);
// The argument selects the branch through state.range(0): 0 compresses, 1 decompresses.
BENCHMARK(LargeTextLayers)->ArgName("decompress")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LargeTextJob)->ArgName("decrypt")->Arg(JOBDIR_ENCRYPT)->Arg(JOBDIR_DECRYPT)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
