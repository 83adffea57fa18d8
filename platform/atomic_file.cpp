/*
 * Replaces files through a temporary sibling, and reads or compares regular files within a bound.
 * A writer is used in the order open, write, commit; commit flushes, closes, renames and then
 * syncs the folder. fd_ and tempPath_ record what still has to be cleaned up, which lets discard()
 * run in any state, while error_ keeps the reason of a failure. Temporary names are built from one
 * shared prefix, so leftovers can be recognised later by removeLeftoverTemporaries.
 */
#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace murex {
namespace {

std::string describe(const std::string& what, const std::string& path, int err)
{
    return what + " " + path + ": " + std::strerror(err);
}

// "a" gives ".", "/a" gives "/" and "/x/a" gives "/x", so the result can be opened as a folder in
// each case.
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Flushes the folder entry of a rename. Some file systems cannot sync a folder; the rename has
// taken place by then, so that is not treated as a failure.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The name of every temporary of path starts so; mkostemp adds six characters.
std::string temporaryPrefix(const std::string& path)
{
    // The base name is cut so that the temporary's name stays within the 255-byte limit.
    return "." + baseNameOf(path).substr(0, 200) + ".tmp-";
}
// Must equal the number of X characters in the pattern that open() builds, since leftovers are
// matched by exact name length. The longest name is 1 + 200 + 5 + 6 = 212 bytes.
constexpr std::size_t kTemporarySuffix = 6;

void setError(std::string* error, std::string text)
{
    if (error) *error = std::move(text);
}

}  // namespace

// Drops a file that was not committed. After a successful commit fd_ and tempPath_ are already
// cleared, so nothing happens.
AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::fail(std::string message)
{
    // The message is complete before discard() runs, because it often holds tempPath_, which
    // discard() clears, and an errno that close or unlink could change.
    error_ = std::move(message);
    discard();
    return false;
}

// Resets each member after releasing it, so a second call does nothing. error_ is left alone for
// lastError().
void AtomicFileWriter::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool AtomicFileWriter::open(const std::string& path, mode_t mode)
{
    // A writer may be reused: an uncommitted file from an earlier open is dropped first.
    discard();
    error_.clear();
    path_ = path;
    if (path.empty() || path.back() == '/') {
        error_ = "not a file path: " + path;
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error_ = "not a regular file: " + path;
            return false;
        }
        // An existing target overrides the mode argument; 07777 keeps the permission bits and the
        // set-id and sticky bits, without the file type.
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        error_ = describe("cannot examine", path, errno);
        return false;
    }
    // The temporary goes in the target's own folder because rename cannot move a file across file
    // systems.
    std::string pattern = folderOf(path) + "/" + temporaryPrefix(path) + "XXXXXX";
    // mkostemp creates the name with O_EXCL, so it never opens a file someone else made.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = describe("cannot create a temporary file beside", path, errno);
        return false;
    }
    fd_ = fd;
    // By now mkostemp has replaced the X characters in pattern with the ones it chose, so this is
    // the real name.
    tempPath_ = pattern;
    // mkostemp creates the file with mode 0600. fchmod ignores the umask, so the file gets exactly
    // the wanted mode.
    if (::fchmod(fd_, mode) != 0) return fail(describe("cannot set the mode of", tempPath_, errno));
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes)
{
    if (fd_ < 0) {
        // Keeps the reason of an earlier failed open or write instead of hiding it behind the
        // general message.
        if (error_.empty()) error_ = "no file is open";
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(describe("cannot write", tempPath_, errno));
        }
        // write may accept fewer bytes than it was given; the rest goes out in the next round.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AtomicFileWriter::commit(std::string* error)
{
    const auto done = [&](bool ok) {
        if (!ok) setError(error, error_);
        return ok;
    };
    if (fd_ < 0) {
        if (error_.empty()) error_ = "no file is open";
        return done(false);
    }
    // The data must reach the disk before the rename. Otherwise a crash could leave the target's
    // name on an empty or partial file.
    if (::fsync(fd_) != 0) return done(fail(describe("cannot flush", tempPath_, errno)));
    const int fd = fd_;
    // Cleared before close, so that the discard() inside fail() does not close the same number
    // again; by then it could belong to another file.
    fd_ = -1;
    if (::close(fd) != 0) return done(fail(describe("cannot close", tempPath_, errno)));
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0)
        return done(fail(describe("cannot replace", path_, errno)));
    // The temporary name is gone after the rename. Clearing it keeps discard() from unlinking that
    // name later.
    tempPath_.clear();
    syncFolder(folderOf(path_));
    return done(true);
}

bool replaceFileAtomically(const std::string& path, std::string_view bytes, std::string* error, mode_t mode)
{
    AtomicFileWriter writer;
    if (writer.open(path, mode) && writer.write(bytes)) return writer.commit(error);
    // commit reports its own failure through error; this line covers a failed open or write.
    setError(error, writer.lastError());
    return false;
}

// Call this while no writer for path is open: the temporary of a live writer matches too, and
// removing it would make that writer's rename fail.
int removeLeftoverTemporaries(const std::string& path)
{
    const std::string folder = folderOf(path);
    const std::string prefix = temporaryPrefix(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // For "/d/a" the prefix is ".a.tmp-", so a name must have 7 + 6 = 13 characters to match.
        if (name.size() != prefix.size() + kTemporarySuffix || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string full = folder + "/" + name;
        struct stat st {};
        // lstat does not follow links, so a symbolic link with a matching name is left in place.
        // Files that cannot be removed are not counted.
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool readFileHead(const std::string& path, std::string& out, std::size_t maxBytes, bool* truncated,
                  std::string* error)
{
    // O_NONBLOCK keeps a FIFO at that path from blocking the open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        setError(error, describe("cannot open", path, errno));
        return false;
    }
    struct stat st {};
    // Examines the opened descriptor rather than the path, so the file checked is the one that is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        setError(error, "not a regular file: " + path);
        return false;
    }
    // Read one byte past the limit to learn whether there is more; the size from fstat only
    // sizes the buffer, since the file may change while it is read.
    const std::size_t want = maxBytes == std::numeric_limits<std::size_t>::max() ? maxBytes : maxBytes + 1;
    std::string data;
    // The extra byte leaves room for the read that finds the end of the file. With 100 bytes and a
    // limit of 1000 the buffer is 101, and the second read returns 0 without growing it.
    data.resize(std::min<std::size_t>(want, static_cast<std::size_t>(st.st_size) + 1));
    std::size_t have = 0;
    while (have < want) {
        // A full buffer must grow before the next read, since a read of zero bytes returns 0 and
        // would look like the end of the file.
        if (have == data.size()) data.resize(std::min(want, data.size() * 2 + 4096));
        const ssize_t n = ::read(fd, data.data() + have, data.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close may change errno.
            const int err = errno;
            ::close(fd);
            setError(error, describe("cannot read", path, err));
            return false;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    const bool more = have > maxBytes;
    data.resize(more ? maxBytes : have);
    if (truncated) *truncated = more;
    out = std::move(data);
    return true;
}

bool readWholeFile(const std::string& path, std::string& out, std::size_t maxBytes, std::string* error)
{
    // Read into a local, so out stays unchanged when the file turns out to be too large.
    std::string data;
    bool truncated = false;
    if (!readFileHead(path, data, maxBytes, &truncated, error)) return false;
    if (truncated) {
        setError(error, "file larger than " + std::to_string(maxBytes) + " bytes: " + path);
        return false;
    }
    out = std::move(data);
    return true;
}

bool fileHolds(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::uintmax_t>(st.st_size) == bytes.size();
    std::string piece(same ? 64 * 1024 : 0, '\0');
    // The size only rules out a plain difference: the file may change while it is read, so it must
    // also end exactly where bytes do.
    while (same) {
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The end of the file is a match only when no expected bytes are left; a read error
            // gives false.
            same = n == 0 && bytes.empty();
            break;
        }
        const std::string_view got(piece.data(), static_cast<std::size_t>(n));
        // If the file has grown, fewer expected bytes remain than were read, so the comparison
        // fails.
        same = bytes.substr(0, got.size()) == got;
        bytes.remove_prefix(std::min(bytes.size(), got.size()));
    }
    ::close(fd);
    return same;
}

}  // namespace murex
