// The cipher worker: runs one job of a job record, encrypting a file into a cipher file or
// decrypting one back, with progress, cancel and password tries. RunCryptJob does the work with
// injected services so it can run on any thread; CryptThreadProc is the thread's body.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "crypt/crypt_prompts.h"
#include "crypt/crypt_reporter.h"
#include "crypt/file_crypt.h"

struct CryptServices {
    std::shared_ptr<CryptReporter> reporter;
    std::shared_ptr<CryptPrompts> prompts;  // text jobs only
};

inline constexpr int kPasswordTries = 5;
// The largest cipher file a decryption reads.
inline constexpr std::size_t kMaxCipherFileBytes = 80u << 20;

// Mode-10 encryption: asks for a new password until one is accepted (strong e, not too long) or the
// prompt is cancelled. True with prefix, m_strHint and the user pair set; a valid second key of the
// answer replaces the job's.
bool AskEncryptPassword(CFileCrypt& job, CryptPrompts& prompts, std::string& prefix);

// Runs the job to its end on the calling thread; sets m_nResult, reports Done once and returns the result.
std::int32_t RunCryptJob(CFileCrypt& job, const CryptServices& services);

// The thread body: 1 after a job that finished with 600, 601 or 80, else 0.
unsigned CryptThreadProc(std::shared_ptr<CFileCrypt> job, CryptServices services);

// Starts CryptThreadProc on a new thread at the priority of the "cpu" setting (0 highest, 1 normal,
// 2 lowest; best effort). The thread holds the record and the services until it ends.
std::thread StartCryptThread(std::shared_ptr<CFileCrypt> job, CryptServices services, int cpu);

// Whether the file at path is classified as enciphered (see IsCryptBytes).
bool IsCryptFile(CCipher& cipher, const std::string& path, std::string_view key, std::string_view n);

// The work-file paths, mode and second key of a user-file job in folder (ending in '/').
void SetUserFileJob(CFileCrypt& job, const std::string& folder);
// Writes the user file's source text (user name and CR LF) to clip_data.ini, owner-only.
bool WriteUserFileSource(const std::string& folder, const std::string& userName);
