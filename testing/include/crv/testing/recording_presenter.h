#pragma once
// The tests' message presenter: records every message and answers from a
// script, front first; once the script is used up it answers with the box's
// first button (Ok for Ok and OkCancel, Yes for YesNo and YesNoCancel, Retry
// for RetryCancel). A test that needs another answer scripts it, and scripts
// the keys a person types on while a question that keeps typing is up. Shows
// nothing; only tests and benchmarks link it, so no program carries a
// presenter that shows nothing.
#include <cstdint>
#include <deque>
#include <vector>

#include "crv/common/messages.h"

namespace crv::testing {

class RecordingPresenter : public crv::common::MessagePresenter {
public:
    crv::common::MessageAnswer present(const crv::common::Message& message) override;
    std::vector<crv::common::Message> messages;
    std::deque<crv::common::MessageAnswer> answers;  // consumed front first
    // Typed while each question that keeps typing is up, front first.
    std::deque<std::vector<std::int16_t>> typing;
};

// The answer of a box's first button.
crv::common::MessageAnswer firstButton(crv::common::MessageButtons buttons);

}  // namespace crv::testing
