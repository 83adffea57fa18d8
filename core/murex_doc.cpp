/*
 * Brings a user's session up in the constructor and takes it down in the destructor. The steps
 * depend on each other: system keys, then wizard or login, then the check of the name, the data
 * paths, the user's key pair and the settings. A failed step does not stop the constructor; it
 * sets m_bStartFailed, and the remaining steps still run so that the members are filled.
 */
#include "core/murex_doc.h"

#include "core/host_resolver.h"
#include "core/startup_dialogs.h"
#include "core/user_name.h"
#include "platform/app_dir.h"
#include "platform/cp932.h"
#include "platform/host_name.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace {

constexpr char kSettings[] = "Settings";
constexpr std::size_t kFaceNameMaxBytes = 31;

// One default serves all three channels, so 0 gives black and 255 white. A stored 300 becomes 44,
// and -1 becomes 255.
DocColor readColor(const murex::Profile& profile, const char* r, const char* g, const char* b, int def)
{
    const auto channel = [&](const char* name) {
        return static_cast<std::uint8_t>(profile.readInt(kSettings, name, def) & 0xFF);  // modulo 256
    };
    return {channel(r), channel(g), channel(b)};
}

}  // namespace

CMurexDoc::CMurexDoc(const DocServices& services)
    : m_util(services.prompt, services.gui), m_tool(services.prompt), m_profile(services.profile),
      m_prompt(services.prompt), m_startup(services.startup), m_dialogs(services.dialogs),
      m_sound(services.sound), m_resolver(services.resolver), m_listenAddress(services.listenAddress),
      m_connectTimeoutMs(services.connectTimeoutMs), m_channelLimits(services.channelLimits),
      m_keyConstants(KeyConstants::FromProfile(*services.profile)),
      m_channelBudget(services.channelLimits.sharedBytes)
{
    OutboxLimits outbox;
    outbox.connectTimeoutMs = m_connectTimeoutMs;
    // The any-address names no particular interface, so the outbox gets a null address in its
    // place; a specific listen address is passed on.
    m_outbox = std::make_unique<ChannelOutbox>(
        outbox, m_listenAddress == QHostAddress(QHostAddress::AnyIPv4) ? QHostAddress() : m_listenAddress);
    if (!m_resolver) {
        // The document owns the resolver only in this case; m_resolver is a plain pointer to
        // either one.
        m_systemResolver = std::make_unique<SystemHostResolver>();
        m_resolver = m_systemResolver.get();
    }
    m_strHost = services.hostName ? *services.hostName : murex::localHostName();
    m_strDefaultPhrase = m_keyConstants.builtinPhrase;
    // This must come before SetUserKey, which takes the P and Q slots from the table, and before
    // the dialogs, which receive this document.
    InitKeyTable();

    // The wizard writes a port when it completes, so a missing or zero port means that setup has
    // not been done yet.
    if (m_profile->readInt(kSettings, "port", 0) != 0) {
        if (!RunLogin()) m_bStartFailed = true;
    } else if (!RunSetupWizard()) {
        m_prompt->tell(murex::cp932("環境設定が正常に完了しませんでした。もう一度起動して下さい。"),
                       murex::PromptIcon::Warning);
        m_bStartFailed = true;
    }
    // The name becomes a folder: a dialog that let an unsafe one through must not reach the disk.
    if (!m_bStartFailed && !IsSafeUserName(m_strUser)) {
        m_prompt->tell(UnsafeUserNameMessage(), murex::PromptIcon::Warning);
        m_bStartFailed = true;
    }
    // The paths are built even after a failed start; emptying a name that did not pass makes the
    // user folder the plain data folder.
    if (m_bStartFailed && !IsSafeUserName(m_strUser)) m_strUser.clear();

    // The folder carries the name in the file system's encoding, so it reads right in other programs.
    m_strUserDir = murex::appDataDir() + murex::cp932ToUtf8(m_strUser).value_or(std::string());
    BuildDataPaths();
    // SetUserKey stands first so that it runs in any case, while the message appears only if
    // nothing has failed before.
    if (!SetUserKey(m_strPassword, m_keyConstants.userSalt) && !m_bStartFailed) {
        m_prompt->tell(murex::cp932("パスワードから鍵を作れませんでした。パスワードは88バイトまでです。"),
                       murex::PromptIcon::Warning);
        m_bStartFailed = true;
    }
    ReadSettings();
    // Only a start that passed every check is remembered as the last login.
    if (!m_bStartFailed) m_profile->writeString(kSettings, "last_login", m_strUser);
}

CMurexDoc::~CMurexDoc()
{
    DeleteContents();
    // The listeners close before the boxes are emptied, so no accepted connection is still open by
    // then.
    for (auto& listener : m_pListen)
        listener.reset();  // closes the accepted connections too
    m_outbox.reset();
    FreeRowEntries(m_listDragRows);
    for (int box = BOX_RECEIVED; box <= BOX_DRAFTS; ++box)
        ClearBox(*GetBox(box));
}

void CMurexDoc::InitKeyTable()
{
    KeyConstants constants = m_keyConstants;
    constants.builtinPhrase = m_strDefaultPhrase;
    const KeyTable system = SystemKeyTable(KeyCipher(), constants);
    // Only the five system slots are copied. The user's pair stays as it is, so the table can be
    // rebuilt after m_strDefaultPhrase changes.
    for (const int slot : {KEY_N, KEY_P, KEY_Q, KEY_BUILTIN_E, KEY_BUILTIN_D})
        m_szKeys[slot] = system[slot];
}

int CMurexDoc::RunSetupWizard()
{
    m_strUser.clear();
    const auto outcome = RunWizardUntilDone([this] { return m_startup->RunSetupWizard(*this); }, *m_prompt,
                                            murex::cp932("ﾕｰｻﾞｰ設定ｳｨｻﾞｰﾄﾞを中止しますか？"));
    if (!outcome) return 0;
    m_strUser = outcome->user;
    m_strPassword = outcome->password;
    m_strHint = outcome->hint;
    // Nothing has been written to the profile at this point, so the port stays unset and the next
    // start opens the wizard again.
    if (!IsSafeUserName(m_strUser)) return 1;  // refused by the constructor's check
    m_profile->writeInt(kSettings, "port", 4100);
    m_profile->writeString(kSettings, "group", outcome->group);
    // The user name is part of the entry's name, so each user has an own value: user abc gets
    // abcsecond_key.
    m_profile->writeInt(kSettings, m_strUser + "second_key", outcome->secondKey);
    m_profile->writeInt(kSettings, "try", 1);
    // A finished setup therefore waits 5; the 60 in ReadSettings applies only when the entry is
    // missing.
    m_profile->writeInt(kSettings, "wait", 5);
    return 1;
}

int CMurexDoc::RunLogin()
{
    m_strUser.clear();
    const LoginOutcome outcome = m_startup->RunLogin(*this);
    // A refused login leaves m_strUser empty, as cleared above.
    if (!outcome.accepted) return 0;
    m_strUser = outcome.user;
    m_strPassword = outcome.password;
    m_strHint = outcome.hint;
    return 1;
}

bool CMurexDoc::SetUserKey(std::string_view password, std::string_view prefix)
{
    // Both slots are emptied first, so a failed derivation leaves no key of an earlier password
    // behind.
    m_szKeys[KEY_USER_E].clear();
    m_szKeys[KEY_USER_D].clear();
    const auto pair = DerivePasswordKeyPair(KeyCipher(), m_szKeys[KEY_P], m_szKeys[KEY_Q], prefix, password);
    if (!pair) return false;
    m_szKeys[KEY_USER_E] = pair->e;
    m_szKeys[KEY_USER_D] = pair->d;
    return true;
}

void CMurexDoc::BuildDataPaths()
{
    // The paths are fixed from here on; a later change of m_strUserDir takes effect only when this
    // runs again.
    const auto path = [this](std::string_view name) { return murex::joinPath(m_strUserDir, name); };
    m_strSendFile = path("\\mrx_send.pdt");
    m_strAcceptFile = path("\\mrx_accept.pdt");
    m_strTrashFile = path("\\mrx_gomi.pdt");
    m_strDraftFile = path("\\mrx_kaki.pdt");
    m_strButtonFile = path("\\mrx_bot.pdt");
    m_strTextFile = path("\\mail_data.pdt");
    m_strTextCipherFile = path("\\mail_data.pdt.hv3");
    m_strTempFile = path("\\temp_data.pdt");
    m_strUserFile = path("\\userfile.pdt");
    m_strHexFile = path("\\temp_hexa.pdt");
    m_strRefuseFile = path("\\mrx_musi.pdt");
}

void CMurexDoc::ReadSettings()
{
    const murex::Profile& p = *m_profile;
    // An empty group would make this instance invisible to every peer.
    m_strGroup = p.readString(kSettings, "group", {});
    // Testing the result covers an entry that is missing as well as one that is present but empty.
    if (m_strGroup.empty()) m_strGroup = murex::cp932("独立国");
    m_nPort = p.readInt(kSettings, "port", 4100);
    m_nTry = p.readInt(kSettings, "try", 1);
    m_nWait = p.readInt(kSettings, "wait", 60);
    m_logFont.faceName =
        murex::cp932Cut(p.readString(kSettings, "fontname", murex::cp932("ＭＳ 明朝")), kFaceNameMaxBytes);
    m_logFont.height = p.readInt(kSettings, "fontsize", 100);
    m_logFont.italic = p.readInt(kSettings, "fontitalic", 0) != 0;
    // The entry holds a weight and not a flag: 400 is normal and 700 bold on the Windows scale.
    m_logFont.weight = p.readInt(kSettings, "fontbold", 400);
    m_logFont.underline = p.readInt(kSettings, "fontunder", 0) != 0;
    m_logFont.strikeOut = p.readInt(kSettings, "fontstrikeout", 0) != 0;
    m_crText = readColor(p, "font_R", "font_G", "font_B", 0);
    m_crBack = readColor(p, "back_R", "back_G", "back_B", 255);
}
