/*
 * Starts documents against scripted dialogs and checks the settings, paths and keys that result.
 * Start-up happens inside the CMurexDoc constructor: with no stored port it runs the setup wizard,
 * with one it goes to the login. A finished wizard with an acceptable user name leads to written
 * settings, while an abandoned or refused start sets m_bStartFailed and leaves the port unwritten.
 * Each case prepares its fixture completely before calling start(), since the dialogs have already
 * run when that call returns.
 */
#include "core/murex_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/startup_dialogs.h"
#include "core/user_name.h"
#include "platform/app_dir.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "scripted_prompt.h"
#include "test_env.h"

using murex::PromptAnswer;

namespace {

class FakeStartup : public StartupDialogs {
public:
    std::vector<WizardOutcome> wizardRuns;  // one outcome per run, the last repeated
    // Left at its default, this acts as a cancelled login.
    LoginOutcome login;
    int wizardCalls = 0, loginCalls = 0;

    WizardOutcome RunSetupWizard(CMurexDoc&) override
    {
        // With two outcomes, calls 0, 1 and 2 use entries 0, 1 and 1. The list needs at least one
        // entry whenever the wizard may run, because size() - 1 wraps around on an empty list; the
        // login tests can leave it empty.
        const std::size_t i = std::min<std::size_t>(wizardCalls++, wizardRuns.size() - 1);
        return wizardRuns[i];
    }
    LoginOutcome RunLogin(CMurexDoc&) override
    {
        ++loginCalls;
        return login;
    }
};

WizardOutcome finishedWizard(std::string user)
{
    // The group text ends up in m_strGroup, and the final 3 is stored under the user name followed
    // by second_key, as in tarosecond_key.
    return {true, std::move(user), "secret", "hint", murex::cp932("営業部"), 3};
}

// Each fixture has a profile of its own, so several starts can run in one test.
std::string freshProfilePath()
{
    static int count = 0;
    return murex::test::testHome() + "/home/.config/quillon/Murex21-" + std::to_string(++count) + ".ini";
}

// The document receives pointers to these members, so the fixture has to outlive it. The tests
// declare the fixture first and the document after it, which destroys them in the right order.
struct Fixture {
    murex::Profile profile{freshProfilePath()};
    murex::test::ScriptedPrompt prompt;
    FakeStartup startup;

    std::unique_ptr<CMurexDoc> start()
    {
        return std::make_unique<CMurexDoc>(
            DocServices{.profile = &profile, .prompt = &prompt, .startup = &startup, .hostName = "PC01"});
    }
};

}  // namespace

TEST(MurexDocStartup, FirstRunRunsTheWizardAndWritesTheSettings)
{
    Fixture f;
    f.startup.wizardRuns = {finishedWizard("taro")};
    const auto doc = f.start();
    EXPECT_FALSE(doc->m_bStartFailed);
    EXPECT_EQ(f.startup.wizardCalls, 1);
    EXPECT_EQ(f.startup.loginCalls, 0);
    EXPECT_EQ(f.profile.readInt("settings", "port", 0), 4100);
    EXPECT_EQ(f.profile.readInt("Settings", "try", 0), 1);
    EXPECT_EQ(f.profile.readInt("Settings", "wait", 0), 5);
    EXPECT_EQ(f.profile.readInt("Settings", "tarosecond_key", 0), 3);
    EXPECT_EQ(f.profile.readString("Settings", "last_login"), "taro");
    EXPECT_EQ(std::tie(doc->m_nPort, doc->m_nTry, doc->m_nWait), std::make_tuple(4100, 1, 5));
    EXPECT_EQ(doc->m_strGroup, murex::cp932("営業部"));
    EXPECT_EQ(doc->m_strHost, "PC01");
    EXPECT_EQ(doc->m_strPassword, "secret");
    EXPECT_EQ(doc->m_strHint, "hint");

    const std::string dir = murex::appDataDir() + "taro";
    EXPECT_EQ(doc->m_strUserDir, dir);
    const std::pair<const std::string*, const char*> paths[] = {
        {&doc->m_strSendFile, "/mrx_send.pdt"},
        {&doc->m_strAcceptFile, "/mrx_accept.pdt"},
        {&doc->m_strTrashFile, "/mrx_gomi.pdt"},
        {&doc->m_strDraftFile, "/mrx_kaki.pdt"},
        {&doc->m_strButtonFile, "/mrx_bot.pdt"},
        {&doc->m_strTextFile, "/mail_data.pdt"},
        {&doc->m_strTextCipherFile, "/mail_data.pdt.hv3"},
        {&doc->m_strTempFile, "/temp_data.pdt"},
        {&doc->m_strUserFile, "/userfile.pdt"},
        {&doc->m_strHexFile, "/temp_hexa.pdt"},
        {&doc->m_strRefuseFile, "/mrx_musi.pdt"},
    };
    // The folder is the user name appended directly to appDataDir(), while each file name brings
    // its own leading slash.
    for (const auto& [member, name] : paths)
        EXPECT_EQ(*member, dir + name);
    // Nothing is created on disk by the start-up itself.
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(MurexDocStartup, LoginAndTheDefaultsOfMissingSettings)
{
    Fixture f;
    f.profile.writeInt("Settings", "port", 5000);
    // These two values lie outside 0 to 255 on purpose, to pin how a stored integer becomes a
    // colour byte.
    f.profile.writeInt("Settings", "back_G", 300);
    f.profile.writeInt("Settings", "font_R", -1);
    f.startup.login = {true, "hanako", "pw", ""};
    const auto doc = f.start();
    EXPECT_FALSE(doc->m_bStartFailed);
    EXPECT_EQ(f.startup.loginCalls, 1);
    EXPECT_EQ(f.startup.wizardCalls, 0);
    // Only the port is stored, so the other two are defaults. The default wait is 60, unlike the 5
    // that a finished wizard writes.
    EXPECT_EQ(std::tie(doc->m_nPort, doc->m_nTry, doc->m_nWait), std::make_tuple(5000, 1, 60));
    EXPECT_EQ(doc->m_strGroup, murex::cp932("独立国"));
    EXPECT_EQ(doc->m_logFont.faceName, murex::cp932("ＭＳ 明朝"));
    EXPECT_EQ(doc->m_logFont.height, 100);
    EXPECT_EQ(doc->m_logFont.weight, 400);
    EXPECT_EQ(doc->m_crText, (DocColor{255, 0, 0}));
    // Colour values wrap to one byte instead of being clamped: 300 becomes 44, and the -1 stored
    // for font_R becomes 255. The background parts that are not stored default to 255, the text
    // ones to 0.
    EXPECT_EQ(doc->m_crBack, (DocColor{255, 300 % 256, 255}));
    EXPECT_EQ(f.profile.readString("Settings", "last_login"), "hanako");
    EXPECT_TRUE(f.prompt.texts().empty());
}

TEST(MurexDocStartup, AbandonedStarts)
{
    {
        Fixture f;  // the wizard is abandoned and the user confirms
        f.startup.wizardRuns = {WizardOutcome{}};
        f.prompt.queue(PromptAnswer::Yes);
        const auto doc = f.start();
        EXPECT_TRUE(doc->m_bStartFailed);
        // The question comes first and the failure notice second; the exact list also shows that
        // the wizard was not offered again.
        EXPECT_EQ(f.prompt.texts(),
                  (std::vector<std::string>{
                      murex::cp932("ﾕｰｻﾞｰ設定ｳｨｻﾞｰﾄﾞを中止しますか？"),
                      murex::cp932("環境設定が正常に完了しませんでした。もう一度起動して下さい。")}));
        EXPECT_FALSE(f.profile.contains("Settings", "last_login"));
        // Leaving the port unwritten matters beyond this run: its absence is what sends the next
        // start to the wizard again.
        EXPECT_FALSE(f.profile.contains("Settings", "port"));
    }
    {
        Fixture f;  // "No" shows the wizard again, which is then finished
        // The first run takes the abandoned outcome and the second the finished one, so a single
        // queued No is enough.
        f.startup.wizardRuns = {WizardOutcome{}, finishedWizard("jiro")};
        f.prompt.queue(PromptAnswer::No);
        const auto doc = f.start();
        EXPECT_FALSE(doc->m_bStartFailed);
        EXPECT_EQ(f.startup.wizardCalls, 2);
        EXPECT_EQ(doc->m_strUser, "jiro");
    }
    {
        Fixture f;  // a cancelled login reports nothing here
        // The stored port is what makes this start go to the login instead of the wizard.
        f.profile.writeInt("Settings", "port", 4100);
        const auto doc = f.start();
        EXPECT_TRUE(doc->m_bStartFailed);
        EXPECT_TRUE(f.prompt.texts().empty());
        EXPECT_FALSE(f.profile.contains("Settings", "last_login"));
    }
}

TEST(MurexDocStartup, UnsafeUserNamesAreRefused)
{
    // The user name becomes a folder name under appDataDir(), so separators and the parent folder
    // name could lead outside it. The last entry is one byte over the accepted length of 100.
    for (const std::string& name :
         std::vector<std::string>{"..", "a/b", "a\\b", "tab\tname", std::string(101, 'x')}) {
        Fixture f;
        f.startup.wizardRuns = {finishedWizard(name)};
        const auto doc = f.start();
        EXPECT_TRUE(doc->m_bStartFailed) << name;
        EXPECT_EQ(f.prompt.texts(), std::vector<std::string>{UnsafeUserNameMessage()});
        // The refused name is not appended, so the user folder stays at the base path.
        EXPECT_EQ(doc->m_strUserDir, murex::appDataDir());
        EXPECT_FALSE(f.profile.contains("Settings", "port"));
    }
    // A plain byte search for a backslash would wrongly refuse this name. The check has to step
    // over 0x95 and its trail byte as one character.
    EXPECT_TRUE(IsSafeUserName("\x95\x5C"));  // 表: 0x5C only as a trail byte
    EXPECT_TRUE(IsSafeUserName(std::string(100, 'x')));
    EXPECT_FALSE(IsSafeUserName(""));
    // 0x81 is a lead byte with nothing after it, so the text ends in the middle of a character.
    EXPECT_FALSE(IsSafeUserName("\x81"));  // not CP932
}

TEST(MurexDocKeys, KnownAnswers)
{
    Fixture f;
    f.startup.wizardRuns = {finishedWizard("taro")};
    const auto doc = f.start();
    // A reference into the document, not a copy. The exact decimal strings below mean that any
    // change in how the keys are derived shows up here; the user pair depends on the password
    // given by finishedWizard.
    const KeyTable& k = doc->m_szKeys;
    EXPECT_EQ(k[KEY_P], kDefaultKeyP);
    EXPECT_EQ(k[KEY_Q], kDefaultKeyQ);
    EXPECT_EQ(k[KEY_N], kDefaultKeyN);
    EXPECT_EQ(k[KEY_BUILTIN_E], "641825676172755199172229791637690543005419791479");
    EXPECT_EQ(k[KEY_BUILTIN_D], "2428206699153619987478804238473967657996789966545826548376341856657074588002"
                                "997451058648940010244711560"
                                "1120208877106919");
    EXPECT_EQ(k[KEY_USER_E], "64333743502127374181492087");  // "57394" + "secret"
    EXPECT_EQ(k[KEY_USER_D], "6662112522816697028887725716697931764745171489826897819005526133807067815836978"
                             "346801246340254932332348"
                             "9015902449770823");
    for (int slot : {5, 6, 7, 8})
        EXPECT_EQ(k[slot], "");

    EXPECT_FALSE(doc->SetUserKey(std::string(kMaxPasswordBytes + 1, 'p'), "57394"));
    // A refused password also wipes the key that was set at start-up, so a caller cannot go on
    // with the old one after a false result. The limit itself, one byte less, is still accepted.
    EXPECT_EQ(doc->m_szKeys[KEY_USER_E], "");
    EXPECT_TRUE(doc->SetUserKey(std::string(kMaxPasswordBytes, 'p'), "57394"));
}
