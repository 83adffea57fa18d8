#include "app/library_messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdint>
#include <thread>
#include <vector>

#include <packlet/packlet.h>

#include "scripted_prompt.h"
#include "wait_for.h"

namespace {

// A run-length buffer whose only item runs past its end: the decoder reports it.
long DecodeDamaged()
{
    const std::vector<std::uint8_t> b{'Q', 'S', 'C', 'o', 1, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 19, 0, 2, 'c'};
    std::uint8_t dst[10];
    QCompress q;
    return q.AutoDeCompress(dst, sizeof dst, b.data(), static_cast<long>(b.size()));
}

TEST(LibraryMessages, ReachTheUserFromAnyThreadAndStopWhenUnrouted)
{
    murex::test::ScriptedPrompt prompt;
    RouteLibraryMessages(prompt);
    EXPECT_EQ(DecodeDamaged(), -1);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].icon, murex::PromptIcon::Warning);
    EXPECT_EQ(prompt.asked()[0].caption, "Murex21");

    // From the cipher worker's thread the box waits for the user-interface thread; the worker does not.
    std::thread worker([] { DecodeDamaged(); });
    worker.join();
    EXPECT_EQ(prompt.asked().size(), 1u);
    EXPECT_TRUE(murex::test::waitFor([&] { return prompt.asked().size() == 2; }, 3000));
    EXPECT_EQ(prompt.asked()[1].text, prompt.asked()[0].text);

    // A message still on its way when the routing ends is dropped.
    std::thread late([] { DecodeDamaged(); });
    late.join();
    UnrouteLibraryMessages();
    testing::internal::CaptureStderr();
    DecodeDamaged();
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());  // the library's own handler again
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt.asked().size(), 2u);
}

}  // namespace
