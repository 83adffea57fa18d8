/*
 * Pins down how ScriptedPrompt takes the place of a user: answers queued beforehand are used up
 * one per prompt, in order, and the prompts are recorded for reading back. The first test follows
 * that order, the defaults once the queue is empty and the recorded fields; the second expects an
 * answer without a matching button to throw; the third asks from two threads at once.
 */
#include "platform/prompt.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "scripted_prompt.h"

using namespace murex;
using murex::test::ScriptedPrompt;

namespace {

TEST(ScriptedPrompt, AnswersInOrderThenWithTheSafeDefault)
{
    ScriptedPrompt prompt;
    prompt.queue(PromptAnswer::Yes, PromptAnswer::Ok, PromptAnswer::Ok);
    EXPECT_TRUE(prompt.askYesNo("Stop?"));
    EXPECT_TRUE(prompt.askOkCancel("Go on?", PromptIcon::Warning));
    prompt.tell("Done");
    // tell() uses up an answer too: of the three queued, the last Ok went to its box.
    EXPECT_EQ(prompt.pendingAnswers(), 0u);
    // With the queue empty: No to a question, Cancel to OK/Cancel, Ok to a box.
    EXPECT_FALSE(prompt.askYesNo("Again?"));
    EXPECT_FALSE(prompt.askOkCancel("Again?"));
    EXPECT_EQ(prompt.ask(Prompt{"Plain"}), PromptAnswer::Ok);

    const auto asked = prompt.asked();
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(asked[0].icon, PromptIcon::Question);
    EXPECT_EQ(asked[1].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(asked[1].icon, PromptIcon::Warning);
    EXPECT_EQ(asked[2].buttons, PromptButtons::Ok);
    EXPECT_EQ(asked[2].icon, PromptIcon::Information);
    EXPECT_EQ(asked[5].icon, PromptIcon::None);
    for (const Prompt& p : asked)
        EXPECT_EQ(p.caption, "Murex21");
    EXPECT_EQ(prompt.texts(),
              (std::vector<std::string>{"Stop?", "Go on?", "Done", "Again?", "Again?", "Plain"}));

    prompt.clear();
    EXPECT_TRUE(prompt.texts().empty());
}

TEST(ScriptedPrompt, AnswerThatDoesNotFitTheButtonsIsATestError)
{
    const struct {
        PromptButtons buttons;
        PromptAnswer answer;
    } misfits[] = {
        {PromptButtons::Ok, PromptAnswer::Yes},
        {PromptButtons::Ok, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::Ok},
        {PromptButtons::OkCancel, PromptAnswer::No},
    };
    for (const auto& misfit : misfits) {
        // A new prompt for each row keeps the recorded count at 1 and carries no answer over from
        // the row before.
        ScriptedPrompt prompt;
        prompt.queue(misfit.answer);
        Prompt question{"text"};
        question.buttons = misfit.buttons;
        EXPECT_THROW(prompt.ask(question), std::logic_error);
        EXPECT_EQ(prompt.texts().size(), 1u);  // still recorded
    }
}

TEST(ScriptedPrompt, CanBeAskedFromSeveralThreads)
{
    ScriptedPrompt prompt;
    constexpr int kPerThread = 200;
    // Filled before the threads start: 2 * 200 = 400 answers, one for each tell(), so the queue
    // must end exactly empty.
    for (int i = 0; i < 2 * kPerThread; ++i)
        prompt.queue(PromptAnswer::Ok);
    auto asker = [&] {
        for (int i = 0; i < kPerThread; ++i)
            prompt.tell("t");
    };
    std::thread a(asker), b(asker);
    a.join();
    b.join();
    EXPECT_EQ(prompt.asked().size(), 2u * kPerThread);
    EXPECT_EQ(prompt.pendingAnswers(), 0u);
}

}  // namespace
