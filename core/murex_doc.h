// The document: the hub of the program's data. It comes into being before any window exists: it
// runs the setup wizard or the login, fixes the user folder and the data-file paths, derives the
// keys and reads the settings. It keeps the four mail boxes with their box files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/box_file.h"
#include "core/key_constants.h"
#include "core/key_table.h"
#include "core/msg.h"
#include "core/msg_row.h"
#include "core/murex_tool.h"
#include "core/utility.h"

class StartupDialogs;
namespace murex {
class Profile;
class PromptService;
}  // namespace murex

// Mail-box index.
inline constexpr int BOX_RECEIVED = 0;
inline constexpr int BOX_SENT = 1;
inline constexpr int BOX_TRASH = 2;
inline constexpr int BOX_DRAFTS = 3;
inline constexpr int BOX_NONE = 99;  // GetBoxIndex of an unknown name

// The message font: face name (CP932), height in tenths of a point, weight and styles.
struct DocFont {
    std::string faceName;
    std::int32_t height = 100;
    std::int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

struct DocColor {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const DocColor&) const = default;
};

// One row being dragged: the list item where it was and a copy of the row.
struct DragEntry {
    std::int32_t item = 0;
    CMsgRow row;
};

// What the document is given: the settings profile, the prompt service and the start-up dialogs;
// hostName replaces the own computer name (tests run several documents on one machine).
struct DocServices {
    murex::Profile* profile = nullptr;
    murex::PromptService* prompt = nullptr;
    StartupDialogs* startup = nullptr;
    std::optional<std::string> hostName;
};

class CMurexDoc {
public:
    explicit CMurexDoc(const DocServices& services);
    ~CMurexDoc();
    CMurexDoc(const CMurexDoc&) = delete;
    CMurexDoc& operator=(const CMurexDoc&) = delete;

    // Start-up.
    void InitKeyTable();
    int RunSetupWizard();
    int RunLogin();
    // Derives user e and d from prefix + password; false (slots emptied) when the password is too
    // long for the key derivation or the derivation fails.
    bool SetUserKey(std::string_view password, std::string_view prefix);

    // Mail boxes.
    CMsgItemList* GetBox(int box);
    int GetBoxIndex(std::string_view name) const;
    static std::string BoxName(int box);  // CP932; empty outside 0-3
    std::string BoxFilePath(int box) const;
    void AddToBox(CMsgItemList& list, const CMsg& msg);
    int MarkOpened(CMsgItemList& list, const CMsg& msg);
    int UpdateBody(CMsgItemList& list, const CMsg& key, const CMsg& source);
    int RemoveMsg(CMsgItemList& list, const CMsg& msg);
    int RemoveRow(CMsgItemList& list, const CMsgRow& row);
    int RemoveRowByRecipient(CMsgItemList& list, const CMsgRow& row);
    int GetRowMsg(CMsgItemList& list, const CMsgRow& row, CMsg& out);
    int GetRowMsgByRecipient(CMsgItemList& list, const CMsgRow& row, CMsg& out);
    int MoveRow(CMsgItemList& source, int targetBox, const CMsgRow& row);
    int MoveRowByRecipient(CMsgItemList& source, int targetBox, const CMsgRow& row);
    static void CopyMsg(const CMsg& source, CMsg& target);
    static void ItemToMsg(const CMsgItem& item, CMsg& msg);
    static void MsgToItem(const CMsg& msg, CMsgItem& item);
    void UpdateShownBody(const CMsg& source);
    // Loads the box from its file: BOXREAD_END, BOXREAD_CUT (the records before the cut are kept),
    // or -1 when the file exists but cannot be read (the box is then empty and the file untouched).
    // A missing file is created empty.
    int LoadBox(CMsgItemList& list, const std::string& path);
    void ClearBox(CMsgItemList& list);
    // Replaces the box file atomically; a failure is shown and leaves the old file as it was.
    bool SaveBox(const CMsgItemList& list, const std::string& path);
    void AddRowEntry(std::vector<DragEntry>& list, std::int32_t item, const CMsgRow& row);
    void FreeRowEntries(std::vector<DragEntry>& list);

    murex::Profile& Profile() const { return *m_profile; }
    murex::PromptService& Prompt() const { return *m_prompt; }
    const KeyConstants& Keys() const { return m_keyConstants; }

    // Members, as the other parts of the program use them.
    bool m_bStartFailed = false;
    CUtility m_util;  // its cipher object makes every key derivation of the document
    CMsgItemList m_listReceived, m_listSent, m_listTrash, m_listDrafts;
    std::vector<DragEntry> m_listDragRows;
    std::string m_strUser = "testname";
    std::string m_strUserDir;
    DocFont m_logFont;
    DocColor m_crText;
    DocColor m_crBack;
    std::string m_strGroup;
    std::string m_strHost;
    std::int32_t m_nTry = 1;
    std::int32_t m_nWait = 60;
    bool m_bUndoReady = false;
    CMsg m_msgLastSent;
    bool m_bPeerListShown = false;
    std::int32_t m_nPort = 4100;
    CMurexTool m_tool;
    std::int32_t m_nCurBox = 0;
    CMsg m_msgShown;
    std::string m_strSendFile, m_strAcceptFile, m_strTrashFile, m_strDraftFile;
    std::string m_strButtonFile;
    std::string m_strTextFile, m_strTextCipherFile;
    std::string m_strTempFile;
    std::string m_strUserFile;
    std::string m_strHexFile;
    std::string m_strRefuseFile;
    std::int32_t m_nDragItem = 0;
    KeyTable m_szKeys;
    std::string m_strPassword;
    std::string m_strHint;
    std::string m_strDefaultPhrase;

private:
    void BuildDataPaths();
    void ReadSettings();
    CCipher& KeyCipher() { return m_util.m_cipher; }

    murex::Profile* m_profile;
    murex::PromptService* m_prompt;
    StartupDialogs* m_startup;
    KeyConstants m_keyConstants;
};
