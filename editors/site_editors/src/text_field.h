#pragma once
// Field checks of texts the editors hold, and the parts of a path.
#include <string>

#include "crv/common/field_check.h"
#include "crv/platform/paths.h"

namespace crv::editors::detail {

// Checks `text` against a field record; the text is rewritten in its normal
// form when valid. The check's own message goes through the presenter.
inline bool checkText(std::string& text, common::FieldCheck record, common::MessagePresenter& presenter) {
    common::TextBox field(text);
    record.control = &field;
    const bool valid = common::ValidateField(record, presenter);
    text = field.value;
    return valid;
}

// The name of a path, without its folder.
inline std::string nameOf(const std::string& path) { return crv::platform::splitPath(path).name; }

}  // namespace crv::editors::detail
