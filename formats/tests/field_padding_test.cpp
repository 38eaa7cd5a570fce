// A fixed-width field's text: its padding of blanks and NULs goes, what a
// right-aligned or NUL-holding text has inside stays.
#include "crv/formats/field_padding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(FieldPadding, OnlyTheTrailingBlanksAndNulsGo) {
    const struct {
        std::string field, text;
    } cases[] = {
        {"WAAA    ", "WAAA"},    {"WAAA\0\0\0\0"s, "WAAA"},
        {"WAAA \0 \0"s, "WAAA"}, {"  108.1  ", "  108.1"},  // a right-aligned number keeps its leading blanks
        {"A\0B  "s, "A\0B"s},    {"WAAA\t ", "WAAA\t"},     // a tab is text, not padding
        {"   \0"s, ""},          {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(crv::formats::withoutPadding(c.field), c.text) << c.field;
}

}  // namespace
