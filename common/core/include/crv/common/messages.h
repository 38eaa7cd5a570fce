#pragma once
// Message boxes and questions of the common services. The logic decides the
// exact text, title, icon and buttons; a presenter shows them and returns the
// button the user chose. The Qt layer presents in a window, tests record.
// Texts keep their leading and trailing blanks and break lines with a
// carriage return alone (kCR).
#include <cstdint>
#include <string>
#include <vector>

#include "crv/platform/message_box.h"

namespace crv::common {

using crv::platform::MessageIcon;

inline constexpr char kCR = '\r';
inline constexpr char kTab = '\t';

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

struct Message {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // Set for a question asked on the first key of an edit: whoever types on
    // while the box is up is typing for the field behind it. The presenter
    // then records those keys here, in order, as the fields' key codes
    // (printable characters, Backspace as 8), and leaves only the box's own
    // keys to answer it: Return, Enter, Escape, Space, Tab, the arrows and
    // Alt with a button's letter. A plain Y or N is typing too, so a word
    // typed through the box neither answers it nor loses a letter. The asker
    // decides what becomes of the keys once it has the answer.
    std::vector<std::int16_t>* typedAhead = nullptr;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the message and returns the chosen button (Ok for an Ok box).
    virtual MessageAnswer present(const Message& message) = 0;
};

// For code running without windows: shows through crv::platform::showMessage
// and answers every question with its safe choice (Cancel, or No), so nothing
// is deleted or overwritten without a person having agreed.
class PlatformMessagePresenter : public MessagePresenter {
public:
    MessageAnswer present(const Message& message) override;
};

}  // namespace crv::common
