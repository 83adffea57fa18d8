// One instance for the compose tests: a document on 127.0.0.1 (doc_pair's Instance), the program's
// window factory and the main view's widget, which makes the phrase bar and opens the compose
// dialog as the program does.
#pragma once

#include <QApplication>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "doc_pair.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "ui/compose/color_edit.h"
#include "ui/compose/dlg_compose.h"
#include "ui/compose/dlg_phrase_bar.h"
#include "ui/frame/program_window_factory.h"
#include "ui/views/murex_view.h"

namespace composetest {

using murex::test::Instance;

// The pictures the build drew, where the program looks first.
inline void CopyPictures()
{
    for (const char* name : {"bitmap162.png", "bitmap167.png", "bitmap136.png", "bitmap138.png", "bitmap144.png",
                             "bitmap211.png", "bitmap179.png", "bitmap208.png"})
        std::filesystem::copy_file(std::string(MUREX_TEST_RES_DIR) + "/" + name,
                                   std::string(std::getenv("MUREX21_HOME")) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}


inline std::string B(const char* utf8)
{
    return murex::cp932(utf8);
}

struct ViewSide {
    Instance& in;
    ProgramWindowFactory windows{in.prompt};
    std::unique_ptr<CMurexView> view;

    explicit ViewSide(Instance& instance) : in(instance)
    {
        CopyPictures();
        in.doc->RemoveView(&in.view);
        in.profile.writeInt("Settings", "point", 0);
        in.profile.writeInt("Settings", "itiran", 0);
        in.profile.writeInt("Settings", "brointkankaku", 9999);
        MainViewServices s;
        s.doc = in.doc.get();
        s.windows = &windows;
        s.pause = [](int) {};
        // Presence goes where nobody listens: the tests place the peers themselves.
        s.presenceTargets = {QHostAddress(QStringLiteral("127.0.0.9"))};
        view = std::make_unique<CMurexView>(s, [] {});
        view->resize(640, 90);
        view->show();
    }
    ~ViewSide() { view.reset(); }

    CMurexDoc& doc() { return *in.doc; }
    MainView& logic() { return view->Logic(); }
    CDlgCompose* dlg() { return windows.ComposeWindow(); }
    CDlgPhraseBar* bar() { return static_cast<CDlgPhraseBar*>(windows.PhraseBar()); }
    // The first presence cycle empties the peer list, and the instance may hear its own hello: peers
    // are placed once both are over.
    void WaitForFirstPresenceCycle()
    {
        murex::test::waitFor([&] { return logic().TimerInterval(ID_TIMER_PRESENCE) > 100; }, 3000);
        murex::test::waitFor([&] { return !doc().m_listPeers.Peers().empty(); }, 300);
        doc().m_listPeers.ClearPeers();
    }
    void WriteQuoteFile(const std::string& bytes)
    {
        ASSERT_TRUE(murex::replaceFileAtomically(doc().m_strTempFile, bytes));
    }
};

}  // namespace composetest
