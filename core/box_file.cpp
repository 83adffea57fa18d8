#include "core/box_file.h"

#include <algorithm>
#include <charconv>

#include "platform/number_text.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kSearchPiece = 255;  // lines between records are read in pieces of this size

// A body line that, once the reader sees it, would be taken for a marker: the marker itself followed by
// any number of blanks. Both markers are as long and start with '<', which rules out almost every line.
bool looksLikeMarker(std::string_view line)
{
    static_assert(kBoxBeginMarker.size() == kBoxEndMarker.size());
    if (line.size() < kBoxBeginMarker.size() || line.front() != '<') return false;
    for (std::string_view marker : {kBoxBeginMarker, kBoxEndMarker}) {
        if (line.substr(0, marker.size()) == marker &&
            line.find_first_not_of(' ', marker.size()) == std::string_view::npos)
            return true;
    }
    return false;
}

void appendOneLine(std::string& out, std::string_view field)
{
    const std::size_t start = out.size();
    out.append(field);
    // Names and subjects are short: one pass turns their line breaks into blanks.
    for (auto c = out.begin() + static_cast<std::ptrdiff_t>(start); c != out.end(); ++c)
        if (*c == '\r' || *c == '\n') *c = ' ';
    out.append(kCrLf);
}

// The body as it stands, with one blank more after every line that looks like a marker (before its
// CR, when a CR ends it). The reader splits lines at LF and drops a CR before it; each line is looked
// at the same way.
void appendBody(std::string& out, std::string_view body)
{
    std::size_t copied = 0, lineStart = 0;
    while (true) {
        const std::size_t lf = body.find('\n', lineStart);
        std::size_t lineEnd = lf == std::string_view::npos ? body.size() : lf;
        if (lineEnd > lineStart && body[lineEnd - 1] == '\r') --lineEnd;
        if (looksLikeMarker(body.substr(lineStart, lineEnd - lineStart))) {
            out.append(body.substr(copied, lineEnd - copied));
            out.push_back(' ');
            copied = lineEnd;
        }
        if (lf == std::string_view::npos) break;
        lineStart = lf + 1;
    }
    out.append(body.substr(copied));
    out.append(kCrLf);
}

char oneDigit(std::int32_t value)
{
    return static_cast<char>('0' + std::clamp(value, 0, 9));
}

// Reads the file line by line: a line ends at LF, and a CR just before the LF is not part of it.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool next(std::string_view& line)
    {
        if (pos_ >= text_.size()) return false;
        const std::size_t lf = text_.find('\n', pos_);
        const std::size_t end = lf == std::string_view::npos ? text_.size() : lf;
        line = text_.substr(pos_, end - pos_);
        crLf_ = lf != std::string_view::npos && !line.empty() && line.back() == '\r';
        if (crLf_) line.remove_suffix(1);
        pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
        return true;
    }

    // The search for a begin marker reads long lines as several pieces.
    bool nextPiece(std::string_view& piece)
    {
        if (!pending_.empty()) {
            piece = pending_.substr(0, kSearchPiece);
            pending_.remove_prefix(piece.size());
            return true;
        }
        std::string_view line;
        if (!next(line)) return false;
        piece = line.substr(0, kSearchPiece);
        pending_ = line.substr(piece.size());
        return true;
    }

    // Where the next line starts, and whether the last line read ended in CR LF.
    std::size_t position() const { return pos_; }
    bool lastEndedInCrLf() const { return crLf_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool crLf_ = false;
    std::string_view pending_;
};

std::int32_t digitValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

void trimTrailingSpace(std::string& text)
{
    const std::size_t keep = text.find_last_not_of(" \t\r\n\v\f");
    text.erase(keep == std::string::npos ? 0 : keep + 1);
}

// The date line as the record's date-time, which stays valid: a number beyond the dates a date-time
// holds is taken as the nearest one it does, so the message keeps its key text.
murex::OleDate dateOfLine(std::string_view line)
{
    return murex::OleDate(std::clamp(murex::leadingDouble(line), murex::OleDate::kMin, murex::OleDate::kMax));
}

}  // namespace

void AppendBoxRecord(std::string& out, const MsgFields& msg)
{
    out.append(kBoxBeginMarker).append(kCrLf);
    appendOneLine(out, msg.m_strFrom);
    appendOneLine(out, msg.m_strTo);
    appendOneLine(out, msg.m_strToHost);
    appendOneLine(out, msg.m_strFromHost);
    murex::appendFixed6(out, msg.m_time.value());
    out.append(kCrLf);
    char number[16];
    const auto r = std::to_chars(number, number + sizeof number, msg.m_nResult);
    out.append(number, r.ptr);
    out.push_back(oneDigit(msg.m_nKind));
    out.push_back(oneDigit(msg.m_nState));
    out.push_back(oneDigit(msg.m_nIncoming));
    out.append(kCrLf);
    appendOneLine(out, msg.m_strSubject);
    appendBody(out, msg.m_strBody);
    out.append(kBoxEndMarker).append(kCrLf).append(kCrLf);
}

std::string WriteBoxRecords(const CMsgItemList& list)
{
    std::string out;
    std::size_t size = 0;
    for (const auto& item : list)
        size += 220 + item.m_strSubject.size() + item.m_strBody.size() + 64;
    out.reserve(size);
    for (const auto& item : list)
        AppendBoxRecord(out, item);
    return out;
}

namespace {

// A large box's messages lie scattered in memory, and writing one waits mostly for its bytes to
// arrive. Two messages ahead, the message itself is asked for; one ahead, its subject and body.
void prefetchMessage(const CMsgItem& item)
{
    const char* at = reinterpret_cast<const char*>(&item);
    for (std::size_t line = 0; line < sizeof(MsgFields); line += 64)
        __builtin_prefetch(at + line);
}

void prefetchTexts(const CMsgItem& item)
{
    __builtin_prefetch(item.m_strSubject.data());
    __builtin_prefetch(item.m_strBody.data());
    __builtin_prefetch(item.m_strBody.data() + 64);
    __builtin_prefetch(item.m_strBody.data() + 128);
}

}  // namespace

bool WriteBoxRecords(const CMsgItemList& list, const std::function<bool(std::string_view)>& sink)
{
    constexpr std::size_t kPiece = 256 * 1024;
    std::string piece;
    piece.reserve(kPiece + 4096);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (const auto next = std::next(it); next != list.end()) {
            prefetchTexts(*next);
            if (const auto after = std::next(next); after != list.end()) prefetchMessage(*after);
        }
        AppendBoxRecord(piece, *it);
        if (piece.size() >= kPiece) {
            if (!sink(piece)) return false;
            piece.clear();
        }
    }
    return piece.empty() || sink(piece);
}

int ReadBoxRecords(std::string_view file, CMsgItemList& list, std::string_view beginMarker,
                   std::string_view endMarker)
{
    LineReader reader(file);
    std::string_view line;
    while (true) {
        if (!reader.nextPiece(line)) return BOXREAD_END;
        if (line != beginMarker) continue;

        // Filled in place; taken out again when the record turns out cut or damaged.
        CMsgItem& item = list.emplace_back();
        const auto drop = [&list] { list.pop_back(); };
        std::string_view numbers, date;
        if (!reader.next(line)) return drop(), BOXREAD_CUT;
        item.m_strFrom = line;
        if (!reader.next(line)) return drop(), BOXREAD_CUT;
        item.m_strTo = line;
        if (!reader.next(line)) return drop(), BOXREAD_CUT;
        item.m_strToHost = line;
        if (!reader.next(line)) return drop(), BOXREAD_CUT;
        item.m_strFromHost = line;
        if (!reader.next(date)) return drop(), BOXREAD_CUT;
        item.m_time = dateOfLine(date);
        if (!reader.next(numbers)) return drop(), BOXREAD_CUT;
        if (!reader.next(line)) return drop(), BOXREAD_CUT;
        item.m_strSubject = line;

        // The body lines up to the end marker. When every line ended in CR LF and none looked like a
        // marker, the body is the bytes as they stand; otherwise it is put together line by line.
        const std::size_t bodyStart = reader.position();
        std::size_t bodyEnd = bodyStart;
        bool plain = true, ended = false;
        while (reader.next(line)) {
            if (line == endMarker) {
                ended = true;
                break;
            }
            plain = plain && reader.lastEndedInCrLf() && !looksLikeMarker(line);
            bodyEnd = reader.position();
        }
        if (!ended) return drop(), BOXREAD_CUT;
        if (numbers.size() < 3) {  // damaged record: skip it
            drop();
            continue;
        }
        if (plain) {
            item.m_strBody.assign(file.substr(bodyStart, bodyEnd - bodyStart));
        } else {
            LineReader again(file.substr(bodyStart, bodyEnd - bodyStart));
            while (again.next(line)) {
                // Undo the blank the writer added to a body line that looked like a marker.
                if (looksLikeMarker(line) && line.back() == ' ') line.remove_suffix(1);
                item.m_strBody.append(line).append(kCrLf);
            }
        }
        trimTrailingSpace(item.m_strBody);

        const std::size_t n = numbers.size();
        item.m_nResult = murex::leadingInt32(numbers.substr(0, n - 3));
        item.m_nKind = digitValue(numbers[n - 3]);
        item.m_nState = digitValue(numbers[n - 2]);
        item.m_nIncoming = digitValue(numbers[n - 1]);
    }
}
