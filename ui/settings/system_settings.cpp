/*
 * Carries the settings sheet's values between the Settings section of the profile, the document
 * and a plain SystemSettings value. LoadSystemSettings fills that value before the sheet runs,
 * TakeFont changes its font part, and StoreSystemSettings writes it back while bringing the
 * document's font and colours into line. Storing stops at the first write that fails. Font sizes
 * are whole points here but tenths of a point in the profile and in the document's font.
 */
#include "ui/settings/system_settings.h"

#include <algorithm>

#include "core/crypt_settings.h"
#include "platform/profile.h"

namespace {

constexpr char kSettings[] = "Settings";

}  // namespace

std::optional<int> PortChoiceOf(int port)
{
    // The position in the array is the radio number: 4563 gives 2, and a port such as 4000 gives
    // nullopt.
    const auto it = std::find(kPortChoices.begin(), kPortChoices.end(), port);
    if (it == kPortChoices.end()) return std::nullopt;
    return static_cast<int>(it - kPortChoices.begin());
}

int PortOfChoice(int choice)
{
    // The range is tested before the cast, because a negative choice turned into size_t would
    // index far outside the array; -1 and 6 both give 4100.
    if (choice < 0 || choice >= static_cast<int>(kPortChoices.size())) return kPortChoices[0];
    return kPortChoices[static_cast<std::size_t>(choice)];
}

void SystemSettings::TakeFont(const ChosenFont& font)
{
    // Integer division: 105 tenths become 10 points, which are later stored as 100.
    points = font.pointTenths / 10;
    faceName = font.faceName;
    weight = font.weight == kWeightBold ? kWeightBold : kWeightNormal;
    italic = font.italic ? 1 : 0;
    strikeOut = font.strikeOut ? 1 : 0;
    underline = font.underline ? 1 : 0;
}

SystemSettings LoadSystemSettings(const CMurexDoc& doc)
{
    const murex::Profile& p = doc.Profile();
    SystemSettings v;
    v.faceName = p.readString(kSettings, "fontname", doc.m_logFont.faceName);
    // The default of 100 tenths gives 10 points.
    v.points = p.readInt(kSettings, "fontsize", 100) / 10;
    // Both colours are taken from the document, while the rest of the font comes from the profile.
    v.text = doc.m_crText;
    v.weight = p.readInt(kSettings, "fontbold", kWeightNormal);
    v.italic = p.readInt(kSettings, "fontitalic", 0);
    v.underline = p.readInt(kSettings, "fontunder", 0);
    v.strikeOut = p.readInt(kSettings, "fontstrikeout", 0);
    v.naka = p.readInt(kSettings, "naka", 0);
    v.temae = p.readInt(kSettings, "temae", 0);
    v.itiran = p.readInt(kSettings, "itiran", 1);
    v.jidou = p.readInt(kSettings, "jidou", 0);
    v.interval = p.readInt(kSettings, "brointkankaku", 120);
    v.tries = p.readInt(kSettings, "try", 1);
    v.wait = p.readInt(kSettings, "wait", 60);
    v.back = doc.m_crBack;
    v.cpu = CryptCpuSetting(p);
    v.group = p.readString(kSettings, "group", {});
    v.port = p.readInt(kSettings, "port", 4100);
    v.secondKey = p.readInt(kSettings, doc.UserValueName("second_key"), 12);
    return v;
}

bool StoreSystemSettings(const SystemSettings& v, CMurexDoc& doc)
{
    murex::Profile& p = doc.Profile();
    const auto put = [&p](const char* name, int value) { return p.writeInt(kSettings, name, value); };
    // Written before anything else, so a failure here leaves the document and the other values as
    // they were.
    if (!p.writeInt(kSettings, doc.UserValueName("second_key"), v.secondKey)) return false;

    // The document's face and height change after both writes succeed; 12 points are written, and
    // set as height, as 120.
    if (!p.writeString(kSettings, "fontname", v.faceName) || !put("fontsize", v.points * 10)) return false;
    doc.m_logFont.faceName = v.faceName;
    doc.m_logFont.height = v.points * 10;
    doc.m_crText = v.text;
    if (!put("font_R", v.text.red) || !put("font_G", v.text.green) || !put("font_B", v.text.blue))
        return false;

    doc.m_logFont.weight = v.weight;
    doc.m_logFont.italic = v.italic != 0;
    doc.m_logFont.underline = v.underline != 0;
    doc.m_logFont.strikeOut = v.strikeOut != 0;
    if (!put("fontbold", v.weight) || !put("fontitalic", v.italic) || !put("fontunder", v.underline) ||
        !put("fontstrikeout", v.strikeOut))
        return false;

    // The first pair fixes the element type for the whole list. A failed write leaves the loop at
    // once, so m_crBack below keeps its old colour.
    for (const auto& [name, value] : {std::pair{"naka", v.naka}, {"temae", v.temae}, {"itiran", v.itiran},
                                      {"jidou", v.jidou}, {"brointkankaku", v.interval}, {"try", v.tries},
                                      {"wait", v.wait}, {"back_R", int{v.back.red}},
                                      {"back_G", int{v.back.green}}, {"back_B", int{v.back.blue}}})
        if (!put(name, value)) return false;
    doc.m_crBack = v.back;
    return put("cpu", v.cpu) && p.writeString(kSettings, "group", v.group) && put("port", v.port);
}
