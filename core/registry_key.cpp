/*
 * Presents two kinds of storage, a profile section and an autostart entry, as one registry-like
 * key. Create closes the held key and installs the matching store; the value operations then
 * forward to that store, or report InvalidHandle when there is none. Each store translates the
 * results of its backend into RegStatus.
 */
#include "core/registry_key.h"

#include <cerrno>
#include <strings.h>
#include <unistd.h>

#include "platform/autostart.h"
#include "platform/app_dir.h"
#include "platform/profile.h"

class CRegistryKey::Store {
public:
    // Virtual because the key deletes its store through a pointer to this base.
    virtual ~Store() = default;
    virtual RegStatus set(std::string_view name, std::string_view text) = 0;
    virtual RegStatus query(std::string_view name, std::string& text) = 0;
    virtual RegStatus remove(std::string_view name) = 0;
};

namespace {

RegStatus fitting(std::string value, std::string& text)
{
    // The added 1 counts the terminating NUL: 199 bytes fit, 200 give MoreData. text is assigned
    // only after this test, so a refused value leaves it untouched.
    if (value.size() + 1 > CRegistryKey::kMaxValueBytes) return RegStatus::MoreData;
    text = std::move(value);
    return RegStatus::Ok;
}

class ProfileStore final : public CRegistryKey::Store {
public:
    ProfileStore(murex::Profile& profile, std::string section)
        : profile_(profile), section_(std::move(section))
    {
    }

    RegStatus set(std::string_view name, std::string_view text) override
    {
        if (name.empty()) return RegStatus::BadName;
        return profile_.writeString(section_, name, text) ? RegStatus::Ok : RegStatus::Failed;
    }
    RegStatus query(std::string_view name, std::string& text) override
    {
        // Asked first so that a missing value is reported as NotFound rather than read as some
        // text.
        if (!profile_.contains(section_, name)) return RegStatus::NotFound;
        return fitting(profile_.readString(section_, name), text);
    }
    RegStatus remove(std::string_view name) override
    {
        if (!profile_.contains(section_, name)) return RegStatus::NotFound;
        return profile_.remove(section_, name) ? RegStatus::Ok : RegStatus::Failed;
    }

private:
    murex::Profile& profile_;
    std::string section_;
};

// The start-at-login key: its one value is the program an autostart entry starts.
class RunStore final : public CRegistryKey::Store {
public:
    explicit RunStore(std::string path) : path_(std::move(path)) {}

    RegStatus set(std::string_view name, std::string_view text) override
    {
        // A text for which execValueFor gives nothing is refused before the entry is written. A
        // foreign name is BadName here, but NotFound when querying or removing.
        if (!isRunValue(name) || !murex::execValueFor(text)) return RegStatus::BadName;
        return murex::writeAutostartEntry(path_, text) ? RegStatus::Ok : RegStatus::Failed;
    }
    RegStatus query(std::string_view name, std::string& text) override
    {
        if (!isRunValue(name)) return RegStatus::NotFound;
        auto program = murex::readAutostartProgram(path_);
        return program ? fitting(std::move(*program), text) : RegStatus::NotFound;
    }
    RegStatus remove(std::string_view name) override
    {
        if (!isRunValue(name)) return RegStatus::NotFound;
        // Deletes without looking first; errno then tells a missing entry from a real failure.
        if (::unlink(path_.c_str()) == 0) return RegStatus::Ok;
        return errno == ENOENT ? RegStatus::NotFound : RegStatus::Failed;
    }

private:
    // Value names ignore case, as the registry's do.
    static bool isRunValue(std::string_view name)
    {
        // sizeof counts the NUL, so the name must have 7 characters. Lengths are compared first
        // because a string_view need not end in a NUL and a longer name could share the prefix.
        return name.size() == sizeof kRunValueName - 1 &&
               ::strncasecmp(name.data(), kRunValueName, name.size()) == 0;
    }

    std::string path_;
};

}  // namespace

CRegistryKey::CRegistryKey() = default;

// Defined here, where Store is a complete type, as unique_ptr needs to delete it.
CRegistryKey::~CRegistryKey()
{
    Close();
}

RegStatus CRegistryKey::Create(murex::Profile& root, std::string_view subKey)
{
    // Closing first means that a failed Create leaves no key open. The path is recorded even then.
    Close();
    m_strSubKey = std::string(subKey);
    if (subKey.empty()) return RegStatus::BadName;
    m_hKey = std::make_unique<ProfileStore>(root, m_strSubKey);
    return RegStatus::Ok;
}

RegStatus CRegistryKey::Create(RunKeyRoot, std::string_view subKey)
{
    Close();
    m_strSubKey = std::string(subKey);
    const std::string path = murex::autostartEntryPath();
    // Creates the folder part of the path, open to its owner only. subKey is merely kept for
    // SubKey(); it does not choose the entry.
    if (!murex::createFolders(path.substr(0, path.rfind('/')), 0700)) return RegStatus::Failed;
    m_hKey = std::make_unique<RunStore>(path);
    return RegStatus::Ok;
}

RegStatus CRegistryKey::SetValue(std::string_view name, std::string_view text)
{
    return m_hKey ? m_hKey->set(name, text) : RegStatus::InvalidHandle;
}

RegStatus CRegistryKey::QueryValue(std::string_view name, std::string& text)
{
    return m_hKey ? m_hKey->query(name, text) : RegStatus::InvalidHandle;
}

RegStatus CRegistryKey::DeleteValue(std::string_view name)
{
    return m_hKey ? m_hKey->remove(name) : RegStatus::InvalidHandle;
}

void CRegistryKey::Close()
{
    // Drops the store but not the stored values; SubKey() still returns the last path.
    m_hKey.reset();
}
