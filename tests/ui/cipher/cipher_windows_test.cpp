// The program's cipher windows: a finished job reaches the asking window by its id, and nobody once
// that window has closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "core/crypt_request.h"
#include "ui/cipher/dlg_progress.h"
#include "ui/cipher/qt_cipher_windows.h"
#include "ui/common/window_registry.h"

namespace {

// Being both a QWidget and a CipherResultReceiver lets the registry hold it as a window while
// results arrive through the second base. Deliveries are appended, so comparing the whole vector
// also catches a result that came twice or went to the other window.
struct AskingWindow : QWidget, CipherResultReceiver {
    void OnCipherResult(std::int32_t result, const std::string& dest) override
    {
        results.emplace_back(result, dest);
    }
    std::vector<std::pair<std::int32_t, std::string>> results;
};

TEST(CipherWindows, AResultReachesTheWindowThatAskedWhileItExists)
{
    WindowRegistry registry;
    QtCipherWindows windows(registry, nullptr);
    // Both are created on the heap without a parent, so the test decides when each one dies.
    auto* first = new AskingWindow;
    auto* second = new AskingWindow;
    QWidget plain;
    const WindowId a = registry.Add(first), b = registry.Add(second), c = registry.Add(&plain);
    EXPECT_NE(a, b);

    EXPECT_TRUE(windows.DeliverCipherResult(CRYPT_TARGET_MSG_WINDOW, b, 601, "/work/plain"));
    EXPECT_TRUE(windows.DeliverCipherResult(CRYPT_TARGET_COMPOSE, a, 600, "/work/file.hv3"));
    EXPECT_EQ(second->results, (std::vector<std::pair<std::int32_t, std::string>>{{601, "/work/plain"}}));
    EXPECT_EQ(first->results, (std::vector<std::pair<std::int32_t, std::string>>{{600, "/work/file.hv3"}}));

    EXPECT_FALSE(windows.DeliverCipherResult(CRYPT_TARGET_TEXT_VIEW, a, 600, {}));  // goes through the document
    EXPECT_FALSE(windows.DeliverCipherResult(CRYPT_TARGET_MSG_WINDOW, c, 600, {}));  // takes no results
    EXPECT_FALSE(windows.DeliverCipherResult(CRYPT_TARGET_MSG_WINDOW, 999, 600, {}));
    // Deleting the window without calling Remove must clear its entry as well: Find(b) then gives
    // null, not a pointer to a dead widget.
    delete second;
    EXPECT_EQ(registry.Find(b), nullptr);
    EXPECT_FALSE(windows.DeliverCipherResult(CRYPT_TARGET_MSG_WINDOW, b, 601, {}));
    // This is the opposite case: the window still exists but its id is gone, so delivery fails
    // because the lookup goes by id.
    registry.Remove(a);
    EXPECT_FALSE(windows.DeliverCipherResult(CRYPT_TARGET_COMPOSE, a, 600, {}));
    delete first;  // after Remove, the registry is not touched
}

TEST(CipherWindows, TheProgressDialogIsTheProgramsOwn)
{
    WindowRegistry registry;
    QtCipherWindows windows(registry, nullptr);
    int cancels = 0;
    auto progress = windows.CreateProgress([&] { ++cancels; });
    CDlgProgress* dialog = nullptr;
    // CreateProgress hands back an object without access to its dialog, so the test looks for a
    // visible CDlgProgress among the application's top-level windows.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CDlgProgress*>(top); d && d->isVisible()) dialog = d;
    ASSERT_TRUE(dialog);
    progress->ShowProgress(42);
    EXPECT_EQ(dialog->Position(), 42);
    // Dropping the returned object ends the progress display; no CDlgProgress may stay visible
    // afterwards.
    progress.reset();
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<CDlgProgress*>(top) && top->isVisible());
}

}  // namespace
