// The values of the settings sheet, as they are loaded from Settings and the document before it
// runs and stored back, in a fixed order, when it ends with OK; and the mappings its pages use
// (port and radio, chosen font). No widgets here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/murex_doc.h"

// The six base ports the network page offers, by radio choice 0-5.
inline constexpr std::array<int, 6> kPortChoices = {4100, 4325, 4563, 4666, 4752, 4813};
// Bounds of the numeric edits.
inline constexpr int kIntervalMin = 10, kIntervalMax = 9999;
inline constexpr int kTriesMin = 1, kTriesMax = 10;
inline constexpr int kWaitMin = 1, kWaitMax = 60;
inline constexpr int kGroupMaxChars = 32;
inline constexpr int kWeightNormal = 400, kWeightBold = 700;

// The radio of a port; nullopt for a port that is none of the six.
std::optional<int> PortChoiceOf(int port);
// The port of a radio 0-5 (4100 outside).
int PortOfChoice(int choice);

// What a font dialog gave: face, size in tenths of a point, weight and styles.
struct ChosenFont {
    std::string faceName;  // CP932
    int pointTenths = 100;
    int weight = kWeightNormal;
    bool italic = false, underline = false, strikeOut = false;
};

struct SystemSettings {
    // 基本設定
    int naka = 0, itiran = 0, temae = 0;
    int interval = 5, tries = 1, wait = 5;
    int jidou = 0;
    DocColor back;
    // 暗号
    int cpu = 0;
    // ﾈｯﾄﾜｰｸの設定
    std::string group;  // CP932
    int port = 0;
    // 表示設定
    DocColor text;
    std::string faceName;  // CP932
    int points = 0;        // whole points
    int weight = kWeightNormal;
    int italic = 0, underline = 0, strikeOut = 0;
    // 第二鍵
    int secondKey = 12;

    // Takes what the font dialog chose: whole points (the remainder dropped), weight 700 only for
    // exactly 700, else 400.
    void TakeFont(const ChosenFont& font);
};

// The sheet's values from Settings (with their defaults) and the document's current colours.
SystemSettings LoadSystemSettings(const CMurexDoc& doc);
// Writes every value back and gives the document its new font and colours; false when a value could
// not be written (the ones before it are stored).
bool StoreSystemSettings(const SystemSettings& values, CMurexDoc& doc);
