// Files that are replaced whole: the new bytes go to a sibling temporary file that is flushed and
// then renamed over the target, so a reader sees either the old file or the new one, never a part,
// and a failed write leaves the old file as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace murex {

// Replaces (or creates) the file at path with bytes. The new file keeps the mode of the file it
// replaces, else takes mode. On failure the old file is untouched, no temporary file is left and
// the reason goes to *error.
bool replaceFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                           mode_t mode = 0600);

// Removes the temporary siblings of path that a save left behind when the process died before its
// rename. Only regular files named as this module names its temporaries are touched; the count goes
// back.
int removeLeftoverTemporaries(const std::string& path);

// Reads the whole regular file at path into out; refuses a file larger than maxBytes.
// out is changed only on success.
bool readWholeFile(const std::string& path, std::string& out, std::size_t maxBytes,
                   std::string* error = nullptr);

// Reads at most maxBytes from the start of the regular file at path into out; *truncated tells
// whether the file held more. out is changed only on success.
bool readFileHead(const std::string& path, std::string& out, std::size_t maxBytes, bool* truncated,
                  std::string* error = nullptr);

// Whether the regular file at path holds exactly bytes. It is read in pieces, so no copy of it is kept.
bool fileHolds(const std::string& path, std::string_view bytes);

// The streaming form of replaceFileAtomically: open, write any number of times, commit.
// Destroying the writer before commit discards the temporary file and keeps the old one.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open(const std::string& path, mode_t mode = 0600);
    bool write(std::string_view bytes);
    bool commit(std::string* error = nullptr);
    // Drops the temporary file; the target stays as it was.
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    // Why the last open, write or commit failed.
    const std::string& lastError() const { return error_; }

private:
    bool fail(std::string message);

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace murex
