// The tests' presenter: scripted answers first, then every box's first
// button, so a test that needs No, Cancel or another answer says so. A build
// of the engine alone has no messages to present.
#if __has_include("crv/common/messages.h")
#include <gtest/gtest.h>

#include "crv/testing/recording_presenter.h"

using crv::common::Message;
using crv::common::MessageAnswer;
using crv::common::MessageButtons;
using crv::testing::RecordingPresenter;

namespace {

TEST(RecordingPresenter, AnswersTheFirstButtonOnceTheScriptIsUsedUp) {
    const struct {
        MessageButtons buttons;
        MessageAnswer answer;
    } cases[] = {
        {MessageButtons::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::Ok},
        {MessageButtons::YesNo, MessageAnswer::Yes},
        {MessageButtons::YesNoCancel, MessageAnswer::Yes},
        {MessageButtons::RetryCancel, MessageAnswer::Retry},
    };
    for (const auto& c : cases) {
        RecordingPresenter p;
        EXPECT_EQ(p.present(Message{"text", "title", {}, c.buttons}), c.answer) << static_cast<int>(c.buttons);
    }
}

TEST(RecordingPresenter, RecordsEveryMessageAndTakesTheScriptFrontFirst) {
    RecordingPresenter p;
    p.answers = {MessageAnswer::No, MessageAnswer::Cancel};
    EXPECT_EQ(p.present(Message{" Replace? ", "Save", {}, MessageButtons::YesNo}), MessageAnswer::No);
    EXPECT_EQ(p.present(Message{" Again? ", "Run", {}, MessageButtons::RetryCancel}), MessageAnswer::Cancel);
    EXPECT_EQ(p.present(Message{" Again? ", "Run", {}, MessageButtons::RetryCancel}), MessageAnswer::Retry);
    ASSERT_EQ(p.messages.size(), 3u);
    EXPECT_EQ(p.messages[0].text, " Replace? ");
    EXPECT_EQ(p.messages[0].title, "Save");
    EXPECT_EQ(p.messages[1].buttons, MessageButtons::RetryCancel);
    EXPECT_TRUE(p.answers.empty());
}

// Scripted typing reaches only a question that keeps typing, front first.
TEST(RecordingPresenter, HandsScriptedTypingToQuestionsThatKeepIt) {
    RecordingPresenter p;
    p.typing = {{'0', '0'}, {'7'}};
    std::vector<std::int16_t> kept;
    p.present(Message{" Sure? ", "Warning", {}, MessageButtons::YesNo});
    EXPECT_EQ(p.typing.size(), 2u);
    Message ask{" Sure? ", "Warning", {}, MessageButtons::YesNo};
    ask.typedAhead = &kept;
    p.present(ask);
    EXPECT_EQ(kept, (std::vector<std::int16_t>{'0', '0'}));
    p.present(ask);
    EXPECT_EQ(kept, (std::vector<std::int16_t>{'0', '0', '7'}));
    EXPECT_TRUE(p.typing.empty());
}

}  // namespace
#endif
