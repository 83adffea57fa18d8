// The application's settings profile: sections of named values in an INI file.
//
// Section and value names compare without regard to ASCII case (the first spelling written is
// kept). Names and values are byte strings; in the file every byte outside a safe printable set is
// written as %XX, so any text round-trips and none can forge a line or a section. Every write
// reaches the file at once, replacing it atomically. A Profile notices when the file changed on
// disk (another Profile or process wrote it) and reads it anew before the next read or write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace murex {

class Profile {
public:
    // The largest file read or written; a longer file is read up to this size.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    explicit Profile(std::string path);
    // $XDG_CONFIG_HOME/quillon/Murex21.ini, else ~/.config/quillon/Murex21.ini.
    static std::string defaultPath();

    // def when the value is missing or is not a whole 32-bit decimal number.
    int32_t readInt(std::string_view section, std::string_view name, int32_t def) const;
    std::string readString(std::string_view section, std::string_view name, std::string_view def = {}) const;
    bool contains(std::string_view section, std::string_view name) const;

    // A write that fails returns false with lastError() and leaves the file and the values as they were.
    bool writeInt(std::string_view section, std::string_view name, int32_t value);
    bool writeString(std::string_view section, std::string_view name, std::string_view value);
    // True when the value is absent afterwards (also when it was not there).
    bool remove(std::string_view section, std::string_view name);

    const std::string& path() const { return path_; }
    // Why the last write failed, or why the file could not be read.
    const std::string& lastError() const { return error_; }

private:
    struct Entry {
        std::string name;
        std::string value;
    };
    struct Section {
        std::string name;
        std::map<std::string, Entry> entries;  // by folded name
    };
    using Sections = std::map<std::string, Section>;  // by folded name

    // What identifies one version of the file on disk.
    struct FileStamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const FileStamp& other) const;
    };

    // The stamp of the file at path; false (with errno set) when it cannot be examined.
    static bool stampOf(const std::string& path, FileStamp& stamp);
    // Reads the lines of a file; what cannot be read is skipped.
    static Sections parse(std::string_view text);
    static std::string serialize(const Sections& sections);
    void refreshLocked() const;
    const Entry* findLocked(std::string_view section, std::string_view name) const;
    // Applies a change to a copy of the values and stores the copy; the values change only
    // when the file was written.
    bool storeLocked(std::string_view section, std::string_view name, const std::string* value);

    std::string path_;
    mutable std::mutex mutex_;
    mutable Sections sections_;
    mutable FileStamp stamp_;
    mutable bool loaded_ = false;
    mutable bool readFailed_ = false;
    mutable std::string error_;
};

}  // namespace murex
