/*
 * Records each presented message and answers it from the front of a scripted queue, falling back
 * to the box's first button once the queue is empty; queued typing is appended only to a message
 * that carries a typedAhead buffer, one entry per such message.
 */
#include "crv/testing/recording_presenter.h"

namespace crv::testing {

using crv::common::Message;
using crv::common::MessageAnswer;
using crv::common::MessageButtons;

// Yes, Retry or Ok, by the box's button set; Ok and OkCancel both leave the switch and end on Ok.
MessageAnswer firstButton(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
        case MessageButtons::RetryCancel: return MessageAnswer::Retry;
        case MessageButtons::Ok:
        case MessageButtons::OkCancel: break;
    }
    return MessageAnswer::Ok;
}

MessageAnswer RecordingPresenter::present(const Message& message) {
    messages.push_back(message);
    if (message.typedAhead && !typing.empty()) {
        message.typedAhead->insert(message.typedAhead->end(), typing.front().begin(), typing.front().end());
        typing.pop_front();
    }
    if (answers.empty()) return firstButton(message.buttons);
    const MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
}

}  // namespace crv::testing
