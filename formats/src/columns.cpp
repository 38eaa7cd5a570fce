/*
 * Reads and writes fields at fixed, 1-based column ranges of text records. Reading trims blanks
 * and reads a blank numeric field as 0. FieldReader reads fields one after another and, at its
 * first bad field, records that field's columns and stops parsing, so a caller can read every
 * field and check once at the end. ColumnLine builds an output line by overwriting columns of its
 * text, right-aligning numbers and filling with asterisks a field that a value does not fit.
 */
#include "crv/formats/columns.h"

#include <cmath>

#include "crv/platform/numbers.h"

namespace crv::formats {

std::string_view trimmedAt(std::string_view line, Columns c) { return crv::platform::trimBlanks(textAt(line, c)); }

std::optional<double> realAt(std::string_view line, Columns c) {
    const std::string_view field = trimmedAt(line, c);
    // A blank field counts as 0, not as a failure, so an absent value and an explicit 0 read the
    // same.
    if (field.empty()) return 0.0;
    return crv::platform::parseReal(field);
}

std::optional<long long> integerAt(std::string_view line, Columns c) {
    const std::string_view field = trimmedAt(line, c);
    if (field.empty()) return 0;
    return crv::platform::parseInteger(field);
}

void putText(std::string& line, Columns c, std::string_view text) {
    const auto first = static_cast<std::size_t>(c.first - 1);
    const auto width = static_cast<std::size_t>(c.width());
    // Columns past the end of the line are first filled with blanks, so a field can be written
    // beyond the current line length.
    if (line.size() < first + width) line.resize(first + width, ' ');
    // The text is cut or blank-padded to exactly the field width, so neighbouring columns keep
    // their contents.
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    line.replace(first, width, field);
}

std::string FieldReader::text(Columns c) const { return std::string(crv::platform::trimRight(textAt(line_, c), " ")); }

double FieldReader::real(Columns c) {
    // After the first failure, later real and whole reads return 0 without parsing, so bad_ keeps
    // the first bad field's columns.
    if (!ok_) return 0;
    const auto v = realAt(line_, c);
    if (!v || !std::isfinite(*v)) return failAt(c);
    return *v;
}

long long FieldReader::whole(Columns c) {
    if (!ok_) return 0;
    const auto v = integerAt(line_, c);
    // Values outside -2147483647 to 2147483647 fail like unparseable text.
    if (!v || *v < -2147483647LL || *v > 2147483647LL) return static_cast<long long>(failAt(c));
    return *v;
}

double FieldReader::failAt(Columns c) {
    if (bad_) *bad_ = c;
    ok_ = false;
    return 0;
}

void ColumnLine::text(Columns c, std::string_view value) {
    const auto width = static_cast<std::size_t>(c.width());
    value = value.substr(0, width);
    // Only value.size() characters are replaced: a shorter value leaves the field's remaining
    // columns as they were.
    text_.replace(static_cast<std::size_t>(c.first - 1), value.size(), value);
}

void ColumnLine::rightAligned(Columns c, const std::string& value) {
    const auto width = static_cast<std::size_t>(c.width());
    // A value wider than the field becomes asterisks across the whole field.
    const std::string field =
        value.size() > width ? std::string(width, '*') : std::string(width - value.size(), ' ') + value;
    text_.replace(static_cast<std::size_t>(c.first - 1), width, field);
}

void ColumnLine::integer(Columns c, long long value) { rightAligned(c, std::to_string(value)); }

void ColumnLine::twoDigits(Columns c, long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    if (value < 0) digits.insert(0, 1, '-');
    rightAligned(c, digits);
}

void ColumnLine::real(Columns c, double value, int decimals) {
    if (!std::isfinite(value)) {
        // Width plus one asterisks never fit, so rightAligned turns the field into asterisks.
        rightAligned(c, std::string(static_cast<std::size_t>(c.width() + 1), '*'));
        return;
    }
    std::string text = crv::platform::formatFixed(value, decimals);
    // When the text is a minus sign followed by the text of zero at these decimals, the minus is
    // dropped, so a value that rounds to zero prints unsigned.
    if (text == "-" + crv::platform::formatFixed(0.0, decimals)) text.erase(0, 1);
    rightAligned(c, text);
}

void ColumnLine::degrees(Columns c, std::int32_t value, bool negative) {
    // A zero flagged negative prints "-0", so a position between 0 and -1 degree keeps its sign.
    rightAligned(c, value == 0 && negative ? std::string("-0") : std::to_string(value));
}

}  // namespace crv::formats
