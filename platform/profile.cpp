/*
 * Keeps named sections of name=value entries in memory and in step with a text file. The public
 * reads and writes take mutex_ and go through findLocked, which first lets refreshLocked reload
 * the file if its stamp has changed. A write alters a copy of the sections, replaces the whole
 * file and adopts the copy only when that has worked. Sections and entries are found by their
 * folded names, while the spelling first seen is what goes back to the file.
 */
#include "platform/profile.h"

#include <cerrno>
#include <charconv>
#include <sys/stat.h>

#include "platform/app_dir.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"

namespace murex {
namespace {

// Folds ASCII letters to lower case. The second byte of a CP932 double-byte character may look
// like an ASCII letter; it is kept, since folding it would make two different characters equal.
std::string foldName(std::string_view name)
{
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto byte = static_cast<unsigned char>(folded[i]);
        // The bytes 0x83 0x41 stay as they are, although 0x41 alone is 'A'. A lead byte at the
        // very end just ends the loop.
        if (isCp932LeadByte(byte))
            ++i;
        else if (byte >= 'A' && byte <= 'Z')
            folded[i] = static_cast<char>(byte - 'A' + 'a');
    }
    return folded;
}

// Blanks and control bytes count as unsafe, so trim cannot take away blanks that belong to a value
// and a line break cannot split an entry. The listed characters have a meaning in the file's
// syntax or in the escapes.
bool isSafeByte(unsigned char byte)
{
    if (byte < 0x21 || byte > 0x7E) return false;
    switch (byte) {
    case '%':
    case '=':
    case '[':
    case ']':
    case ';':
    case '#':
        return false;
    default:
        return true;
    }
}

// Works byte by byte and writes exactly two hex digits, so unescape knows where an escape ends: "a
// b" becomes "a%20b", and the bytes 0x83 0x41 become "%83A".
std::string escape(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isSafeByte(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// Lower-case digits are accepted too, though escape writes upper case; -1 marks any other
// character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A '%' not followed by two hex digits (only in a damaged file) is kept as it stands.
std::string unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                // A decoded byte is not looked at again, so "%2541" gives "%41" and not "A".
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Taking off '\r' lets files with CR LF line ends be read as well.
std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A bare file name gives an empty folder, for which storeLocked creates nothing; "/x" gives "/".
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool Profile::FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

// On failure the stamp is left untouched and errno holds the reason, which refreshLocked reads
// straight after the call.
bool Profile::stampOf(const std::string& path, FileStamp& stamp)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    stamp = FileStamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    return true;
}

Profile::Profile(std::string path) : path_(std::move(path)) {}

std::string Profile::defaultPath()
{
    return xdgBaseDir("XDG_CONFIG_HOME", ".config") + "/quillon/Murex21.ini";
}

// Never fails: lines it cannot use are skipped, as are entries before the first header. Of two
// entries whose names fold alike in one section, the first wins.
Profile::Sections Profile::parse(std::string_view text)
{
    Sections sections;
    Section* current = nullptr;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = trim(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // A broken header ends the current section, so its lines cannot join another.
            current = nullptr;
            if (line.size() < 2 || line.back() != ']') continue;
            // Trimming comes before unescaping, so that an escaped blank survives: "[%20a]" names
            // the section " a".
            std::string name = unescape(trim(line.substr(1, line.size() - 2)));
            // A repeated header finds the section already there, so its entries join the earlier
            // ones.
            current = &sections.try_emplace(foldName(name), Section{name, {}}).first->second;
            continue;
        }
        // The first '=' separates; escape writes one inside a name as %3D, so it cannot be
        // mistaken for it.
        const auto equals = line.find('=');
        if (!current || equals == std::string_view::npos) continue;
        std::string name = unescape(trim(line.substr(0, equals)));
        std::string value = unescape(trim(line.substr(equals + 1)));
        // The key must be made before name is moved from.
        std::string key = foldName(name);
        current->entries.try_emplace(std::move(key), Entry{std::move(name), std::move(value)});
    }
    return sections;
}

// Writes the kept spellings, not the folded keys, in a form that parse reads back to the same
// sections. Comment lines are not part of Sections and so do not appear.
std::string Profile::serialize(const Sections& sections)
{
    std::string text;
    for (const auto& [key, s] : sections) {
        if (!text.empty()) text += '\n';
        text += '[' + escape(s.name) + "]\n";
        for (const auto& [entryKey, e] : s.entries)
            text += escape(e.name) + '=' + escape(e.value) + '\n';
    }
    return text;
}

// The caller must hold mutex_. A missing file counts as an empty profile, not as a failure.
void Profile::refreshLocked() const
{
    FileStamp now;
    if (!stampOf(path_, now) && errno != ENOENT && errno != ENOTDIR) {
        readFailed_ = true;
        error_ = "cannot examine " + path_;
        return;
    }
    if (loaded_ && now == stamp_) {
        readFailed_ = false;  // the values are those of the file as it is
        return;
    }

    // The stamp was taken before the reading, so a change made meanwhile shows up as a difference
    // at the next access. On a failed read stamp_ stays old and the next access tries again.
    Sections sections;
    readFailed_ = false;
    if (now.exists) {
        std::string text;
        bool truncated = false;
        std::string error;
        if (!readFileHead(path_, text, kMaxFileBytes, &truncated, &error)) {
            // Values already read stay; a write is refused so that it cannot destroy the file.
            readFailed_ = true;
            error_ = error;
            return;
        }
        // Of a file cut at the limit, the last line may be a part; it is dropped.
        if (truncated) {
            // "a=1\nb=2" cut at the limit keeps only "a=1\n"; without a line break nothing is
            // kept.
            const auto lastBreak = text.rfind('\n');
            text.erase(lastBreak == std::string::npos ? 0 : lastBreak + 1);
        }
        sections = parse(text);
    }
    sections_ = std::move(sections);
    stamp_ = now;
    loaded_ = true;
}

// The caller must hold mutex_, and the pointer lasts only until sections_ is next replaced. After
// a failed refresh the search runs on the values read earlier, so callers that write must look at
// readFailed_.
const Profile::Entry* Profile::findLocked(std::string_view section, std::string_view name) const
{
    refreshLocked();
    const auto s = sections_.find(foldName(section));
    if (s == sections_.end()) return nullptr;
    const auto e = s->second.entries.find(foldName(name));
    return e == s->second.entries.end() ? nullptr : &e->second;
}

int32_t Profile::readInt(std::string_view section, std::string_view name, int32_t def) const
{
    std::lock_guard lock(mutex_);
    const Entry* entry = findLocked(section, name);
    if (!entry) return def;
    const std::string& text = entry->value;
    int32_t value = 0;
    // The whole value must be a number that fits: "12x", "+5", "3000000000" and an empty value all
    // give def.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return def;
    return value;
}

std::string Profile::readString(std::string_view section, std::string_view name, std::string_view def) const
{
    std::lock_guard lock(mutex_);
    const Entry* entry = findLocked(section, name);
    // The value is copied while the lock is still held, so no pointer into sections_ leaves the
    // class.
    return entry ? entry->value : std::string(def);
}

bool Profile::contains(std::string_view section, std::string_view name) const
{
    std::lock_guard lock(mutex_);
    return findLocked(section, name) != nullptr;
}

bool Profile::writeInt(std::string_view section, std::string_view name, int32_t value)
{
    const std::string text = std::to_string(value);
    std::lock_guard lock(mutex_);
    return storeLocked(section, name, &text);
}

bool Profile::writeString(std::string_view section, std::string_view name, std::string_view value)
{
    // storeLocked takes a pointer because null means removal; an empty text is a value like any
    // other.
    const std::string text(value);
    std::lock_guard lock(mutex_);
    return storeLocked(section, name, &text);
}

// Removing an entry that does not exist succeeds without writing the file.
bool Profile::remove(std::string_view section, std::string_view name)
{
    std::lock_guard lock(mutex_);
    return storeLocked(section, name, nullptr);
}

// The caller must hold mutex_. A null value removes the entry.
bool Profile::storeLocked(std::string_view section, std::string_view name, const std::string* value)
{
    // This call also refreshes, so readFailed_ is up to date only after it.
    const Entry* current = findLocked(section, name);
    if (readFailed_) return false;
    // Nothing to write when the file already holds what is asked for.
    if (value ? current && current->value == *value : !current) return true;

    // Changing a copy leaves sections_ matching the file if any later step fails.
    Sections next = sections_;
    const std::string sectionKey = foldName(section);
    if (value) {
        Section& s = next.try_emplace(sectionKey, Section{std::string(section), {}}).first->second;
        Entry& e = s.entries.try_emplace(foldName(name), Entry{std::string(name), {}}).first->second;
        e.value = *value;
    } else {
        // The section must exist here: a removal gets this far only when findLocked found the
        // entry.
        Section& s = next.at(sectionKey);
        s.entries.erase(foldName(name));
        if (s.entries.empty()) next.erase(sectionKey);
    }

    const std::string text = serialize(next);
    // A larger file would be cut at this limit when refreshLocked reads it back.
    if (text.size() > kMaxFileBytes) {
        error_ = "the profile would exceed " + std::to_string(kMaxFileBytes) + " bytes: " + path_;
        return false;
    }
    const std::string folder = folderOf(path_);
    std::string error;
    if ((!folder.empty() && !createFolders(folder, 0700, &error)) ||
        !replaceFileAtomically(path_, text, &error, 0600)) {
        error_ = error;
        return false;
    }
    // The new stamp keeps the next access from parsing what was just written. From here on current
    // no longer points to a live entry.
    sections_ = std::move(next);
    // Should the file be gone already, the next access reads it anew.
    if (!stampOf(path_, stamp_)) loaded_ = false;
    return true;
}

}  // namespace murex
