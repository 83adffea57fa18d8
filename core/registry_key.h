// One open key of the settings store, with its path. A key is either a section of a settings
// profile or the start-at-login key, whose one value kRunValueName is the autostart entry.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace murex {
class Profile;
}

// What the operations report; Ok (0) is success.
enum class RegStatus {
    Ok = 0,
    NotFound,       // no such value
    InvalidHandle,  // no key is open
    MoreData,       // the value does not fit kMaxValueBytes
    BadName,        // a name or text the key cannot hold
    Failed,         // the store could not be read or written
};

// The root of the start-at-login key.
struct RunKeyRoot {};
inline constexpr RunKeyRoot kRunKey{};
// The value of the start-at-login key: the program to start.
inline constexpr char kRunValueName[] = "murex21";

class CRegistryKey {
public:
    // The longest value QueryValue reads, its terminating NUL counted.
    static constexpr std::size_t kMaxValueBytes = 200;

    CRegistryKey();
    virtual ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Opens section subKey of root, closing any key held before. root must outlive the key.
    RegStatus Create(murex::Profile& root, std::string_view subKey);
    // Opens the start-at-login key (the autostart folder of the user's configuration), closing
    // any key held before.
    RegStatus Create(RunKeyRoot root, std::string_view subKey);

    RegStatus SetValue(std::string_view name, std::string_view text);
    // text receives the value only on success.
    RegStatus QueryValue(std::string_view name, std::string& text);
    RegStatus DeleteValue(std::string_view name);
    void Close();

    bool IsOpen() const { return m_hKey != nullptr; }
    const std::string& SubKey() const { return m_strSubKey; }

    // What an open key reads and writes.
    class Store;

private:
    std::unique_ptr<Store> m_hKey;
    std::string m_strSubKey;
};
