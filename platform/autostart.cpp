/*
 * Writes and reads the desktop entry that starts the program at login. Writing turns an absolute
 * path into an Exec value with two layers of escaping and replaces the entry file as a whole.
 * Reading finds the Exec line of the main group and undoes the two layers in reverse order. The
 * check for presence builds on that reading and then compares paths. No state is kept between
 * calls; each one works from its arguments, the environment or the file system.
 */
#include "platform/autostart.h"

#include <QString>

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "platform/app_dir.h"
#include "platform/atomic_file.h"

namespace murex {
namespace {

// An entry file larger than this is treated by readAutostartProgram as if there were no entry.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

std::string configHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored, since it would make the folder depend on the current directory.
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/") + "/.config";
}

bool isValidUtf8(std::string_view text)
{
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    // fromUtf8 puts U+FFFD in place of invalid sequences, so malformed input does not survive the
    // round trip.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

bool hasControlCharacter(std::string_view text)
{
    // The unsigned type matters: as signed char, the UTF-8 bytes from 0x80 up would be negative
    // and count as below 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// The string-type escapes of a desktop entry value: \s \n \t \r \\.
std::string unescapeValue(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // An unknown escape keeps its backslash, so a sequence such as \$ reaches the quoting
            // layer in programOfExecValue intact.
            out += '\\';
            out += next;
        }
    }
    return out;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // '\r' is dropped at the end, so lines ending in CR LF are read like the others.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// "%%" stands for '%' in an Exec argument.
std::string withoutPercentEscapes(std::string_view arg)
{
    std::string out;
    for (std::size_t i = 0; i < arg.size(); ++i) {
        out += arg[i];
        // Skips the second '%' of a pair: "100%%" gives "100%". A single '%' is kept.
        if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == '%') ++i;
    }
    return out;
}

std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    // realpath fails for a path that does not exist; the text is then returned unchanged and can
    // still be compared.
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

}  // namespace

std::string autostartEntryPath()
{
    return configHome() + "/autostart/murex21.desktop";
}

std::string runningProgram()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no NUL and cuts a long path without an error. A result that fills the buffer
    // may have been cut, so it is refused.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<std::string> execValueFor(std::string_view program)
{
    // A newline in the path would end the Exec line and let the rest be read as another key, so
    // control characters are refused.
    if (program.empty() || program.front() != '/' || hasControlCharacter(program) || !isValidUtf8(program))
        return std::nullopt;
    // Quoting first (the four characters that must be escaped inside quotes, and '%'), then the
    // string escape of every backslash that quoting produced or the path held.
    std::string quoted = "\"";
    // The path /a$b becomes "/a\$b" here, and the second loop makes it "/a\\$b". A backslash in
    // the path ends up as four.
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

std::optional<std::string> programOfExecValue(std::string_view exec)
{
    // The string escapes come off first and the quoting after, the reverse of execValueFor:
    // "/a\\$b" becomes "/a\$b" and then /a$b.
    const std::string text = unescapeValue(trimmed(exec));
    if (text.empty()) return std::nullopt;
    // Without quotes the program ends at the first space or tab: /usr/bin/x --y gives /usr/bin/x.
    // With neither present the whole text is taken.
    if (text.front() != '"') return withoutPercentEscapes(text.substr(0, text.find_first_of(" \t")));
    std::string arg;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        // What follows the closing quote is ignored, so arguments after the program do not matter.
        if (c == '"') return withoutPercentEscapes(arg);
        if (c == '\\') {
            if (i + 1 == text.size()) return std::nullopt;
            const char next = text[++i];
            // Inside quotes a backslash may stand before these four characters; before another one
            // the value counts as malformed.
            if (next != '"' && next != '`' && next != '$' && next != '\\') return std::nullopt;
            arg += next;
        } else {
            arg += c;
        }
    }
    return std::nullopt;  // no closing quote
}

bool writeAutostartEntry(const std::string& path, std::string_view program, std::string* error)
{
    const auto exec = execValueFor(program);
    if (!exec) {
        if (error) *error = "the program path cannot be written in a desktop entry";
        return false;
    }
    const auto slash = path.rfind('/');
    // A bare file name, or a file directly under "/", has no folder that needs creating.
    if (slash != std::string::npos && slash > 0 && !createFolders(path.substr(0, slash), 0700, error))
        return false;
    const std::string text = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Murex21\n"
                             "Exec=" +
                             *exec +
                             "\n"
                             "Terminal=false\n";
    // 0644 applies to a new entry; an existing file keeps its own mode.
    return replaceFileAtomically(path, text, error, 0644);
}

std::optional<std::string> readAutostartProgram(const std::string& path)
{
    std::string data;
    if (!readWholeFile(path, data, kMaxEntryBytes)) return std::nullopt;
    bool inEntry = false;
    std::optional<std::string> exec;
    bool hidden = false;
    std::size_t start = 0;
    while (start <= data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        const std::string_view line = trimmed(std::string_view(data).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Keys of other groups are skipped, so an Exec line in an action group is not taken
            // for the program.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const auto eq = line.find('=');
        if (!inEntry || eq == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, eq));
        const std::string_view value = trimmed(line.substr(eq + 1));
        // When the key is repeated, the last one wins.
        if (key == "Exec") exec = std::string(value);
        if (key == "Hidden") hidden = value == "true";
    }
    // Decided after the whole file is read, because Hidden may come after Exec.
    if (!exec || hidden) return std::nullopt;
    return programOfExecValue(*exec);
}

bool autostartEntryPresent(const std::string& path, const std::string& program)
{
    const auto started = readAutostartProgram(path);
    // Equal texts match without touching the file system. Otherwise both paths are resolved, so a
    // link to the program matches as well.
    return started && !program.empty() && (*started == program || resolved(*started) == resolved(program));
}

}  // namespace murex
