/*
 * Parses and formats numbers for fixed-width fields, reports and data files. formatDecimal builds
 * fixed-point text from the shortest round-trip digits that to_chars gives and rounds those digits
 * half up, while fixedField rounds a long expansion of the exact binary value; formatGeneral
 * writes a set count of significant digits, switching to an E exponent for very large or small
 * values. Several writers, such as FormatField, formatGrouped and Str, are built on these two. The
 * rest converts and clamps: rounding to 16 bits, degrees from degrees, minutes and seconds,
 * implied decimals, leading digits and delimited field splitting.
 */
#include "crv/formats/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "crv/formats/columns.h"
#include "crv/platform/numbers.h"

namespace crv::formats {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The exponent to_chars writes after its "e" ("+05", "-310").
int exponentOf(std::string_view text) { return static_cast<int>(crv::platform::parseInteger(text).value_or(0)); }

// Shortest decimal digits of |value| and the position of the decimal point
// relative to the first digit: value = 0.d1d2d3... x 10^pointPos.
struct Decimal {
    std::string digits;
    int pointPos = 0;
};

// Example: 123.45 is written "1.2345e+02", giving digits "12345" and pointPos 3.
Decimal shortestDecimal(double magnitude) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    Decimal d;
    // On a to_chars failure the digits stay empty, which formatDecimal prints as zero.
    if (ec != std::errc()) return d;
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    const auto e = text.find('e');
    for (char c : text.substr(0, e))
        if (isDigit(c)) d.digits += c;
    // The scientific exponent puts the point after the first digit; pointPos puts it before, hence
    // the added 1.
    d.pointPos = exponentOf(text.substr(e + 1)) + 1;
    return d;
}

std::string nonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

// Leading blanks and tabs are skipped; what follows is read by scanReal.
double Val(std::string_view text) { return crv::platform::scanReal(crv::platform::trimLeft(text, " \t")).value; }

std::string Mid(std::string_view text, int start, int length) {
    if (length == 0) return {};
    // Positions are 1-based; a start below 1 is taken as 1.
    if (start < 1) start = 1;
    // The rest of the text when the length reaches past any line.
    if (length < 0 || length > std::numeric_limits<int>::max() - start)
        return std::string(textAt(text, columnsFrom(start)));
    return std::string(textAt(text, Columns{start, start + length - 1}));
}

std::string leftSet(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double roundHalfEven(double value) { return std::nearbyint(value); }

std::int16_t toInt16(double value) {
    // Non-finite values give 0, and results clamp to the 16-bit range.
    if (!std::isfinite(value)) return 0;
    const double r = roundHalfEven(value);
    if (r > 32767.0) return 32767;
    if (r < -32768.0) return -32768;
    return static_cast<std::int16_t>(r);
}

// Example: 9.996 with 2 decimals gives digits "9996", intPart "9" and frac "996"; the dropped '6'
// rounds up, "99" carries to "00", "9" carries to "0", and a '1' is prepended, giving "10.00".
std::string formatDecimal(double value, int decimals, int minIntegerDigits) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (decimals < 0) decimals = 0;
    // signbit sees -0.0 too; the all-zero test below keeps its minus from printing.
    const bool negative = std::signbit(value);
    std::string intPart;
    std::string frac;
    if (value != 0.0) {
        Decimal d = shortestDecimal(std::fabs(value));
        if (d.pointPos > 0) {
            const auto p = static_cast<std::size_t>(d.pointPos);
            intPart = d.digits.substr(0, std::min(p, d.digits.size()));
            if (intPart.size() < p) intPart.append(p - intPart.size(), '0');
            if (d.digits.size() > p) frac = d.digits.substr(p);
        } else {
            // Example: 0.00123 has digits "123" and pointPos -2, so frac becomes "00123".
            frac = std::string(static_cast<std::size_t>(-d.pointPos), '0') + d.digits;
        }
    }
    if (intPart.empty()) intPart = "0";
    const auto keep = static_cast<std::size_t>(decimals);
    if (frac.size() > keep) {
        // Halves go up on the shortest digits: 0.125 with 2 decimals gives "0.13".
        const bool up = frac[keep] >= '5';
        frac.resize(keep);
        if (up) {
            // Carry through the kept decimals, then the whole part.
            int i = static_cast<int>(frac.size()) - 1;
            for (; i >= 0; --i) {
                if (frac[static_cast<std::size_t>(i)] == '9') {
                    frac[static_cast<std::size_t>(i)] = '0';
                } else {
                    ++frac[static_cast<std::size_t>(i)];
                    break;
                }
            }
            if (i < 0) {
                int j = static_cast<int>(intPart.size()) - 1;
                for (; j >= 0; --j) {
                    if (intPart[static_cast<std::size_t>(j)] == '9') {
                        intPart[static_cast<std::size_t>(j)] = '0';
                    } else {
                        ++intPart[static_cast<std::size_t>(j)];
                        break;
                    }
                }
                if (j < 0) intPart.insert(intPart.begin(), '1');
            }
        }
    }
    frac.resize(keep, '0');
    // Strip leading zeros the shortest text never has, then pad to the pattern.
    while (intPart.size() > 1 && intPart.front() == '0') intPart.erase(0, 1);
    if (minIntegerDigits > 0 && intPart.size() < static_cast<std::size_t>(minIntegerDigits))
        intPart.insert(0, static_cast<std::size_t>(minIntegerDigits) - intPart.size(), '0');
    // A minimum of zero digits drops a lone zero integer part: 0.5 with 1 decimal gives ".5".
    if (minIntegerDigits <= 0 && intPart == "0") intPart.clear();
    std::string out = intPart;
    if (keep > 0) out += "." + frac;
    // A minus is kept only when a nonzero digit is printed: -0.001 with 2 decimals gives "0.00".
    const bool allZero = out.find_first_not_of("0.") == std::string::npos;
    if (negative && !allZero) out.insert(out.begin(), '-');
    return out;
}

std::string formatGeneral(double value, int significant) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (value == 0.0) return "0";
    if (significant < 1) significant = 1;
    char buf[64];
    // A precision of significant - 1 fraction digits in scientific form rounds to exactly
    // significant digits.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   significant - 1);
    if (ec != std::errc()) return {};
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    const auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (isDigit(c)) digits += c;
    const int exponent = exponentOf(text.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    // Example with 7 digits: 12345678 becomes "1.234568E+07", while 0.0001 has exponent -4 and
    // stays "0.0001".
    if (exponent < -4 || exponent >= significant) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        const int a = std::abs(exponent);
        // The exponent has at least two digits.
        if (a < 10) out += '0';
        out += std::to_string(a);
    } else if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto p = static_cast<std::size_t>(exponent + 1);
        // Too few digits for the integer part are filled with zeros: 1500 gives digits "15" and
        // prints "1500".
        if (digits.size() <= p) {
            out += digits + std::string(p - digits.size(), '0');
        } else {
            out += digits.substr(0, p) + "." + digits.substr(p);
        }
    }
    return out;
}

std::string formatGeneral(float value) { return formatGeneral(static_cast<double>(value), 7); }

// The float goes through its shortest decimal text, so 0.1f becomes 0.1 rather than the float's
// exact binary value; if that parse fails the plain widening stays.
double singleToDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    double out = static_cast<double>(value);
    if (ec == std::errc()) std::from_chars(buf, end, out);
    return out;
}

std::string Str(double value) {
    std::string text = formatGeneral(value);
    // A value that is not negative gets a leading blank in place of a sign.
    return (value < 0 ? "" : " ") + text;
}

std::string formatGrouped(double value, int decimals) {
    std::string text = formatDecimal(value, decimals < 0 ? 0 : decimals);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    const std::size_t point = text.find('.');
    const std::size_t intLen = point == std::string::npos ? text.size() : point;
    std::string out;
    for (std::size_t i = 0; i < intLen; ++i) {
        // Commas go every three integer digits counted back from the point: 1234567.891 with 2
        // decimals gives "1,234,567.89".
        if (i > 0 && (intLen - i) % 3 == 0) out += ',';
        out += text[i];
    }
    out += text.substr(intLen);
    return negative ? "-" + out : out;
}

std::string formatG(double value, int precision) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision < 1 ? 1 : precision);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string FormatField(double value, int width, int decimals) {
    std::string text = formatDecimal(value, decimals < 0 ? 0 : decimals);
    const auto w = static_cast<std::size_t>(width < 0 ? 0 : width);
    // Text too long for the width is cut on the right, not replaced by asterisks as fixedField
    // does.
    if (text.size() > w) return text.substr(0, w);
    return std::string(w - text.size(), ' ') + text;
}

std::string fixedField(double value, int width, int decimals) {
    const std::string stars(static_cast<std::size_t>(width), '*');
    if (!std::isfinite(value)) return stars;
    // Printed as the report prints an F field, so that a pattern reads the same
    // in both: the exact binary value rounded with halves away from zero, no
    // minus sign on a value that rounds to zero, and the leading zero of "0.5"
    // dropped when the field is too narrow for it.
    std::string text = crv::platform::formatFixed(std::fabs(value), decimals + 40);
    // The cut falls right after the kept decimals; with 0 decimals the point stays, giving text
    // such as "12.".
    const std::size_t cut = text.find('.') + 1 + static_cast<std::size_t>(decimals);
    // The decision uses the exact expansion: 2.675 is stored just below 2.675, so with 2 decimals
    // it gives "2.67", while 0.125 is exact and gives "0.13".
    const bool roundUp = text[cut] >= '5';
    text.resize(cut);
    if (roundUp) {
        int i = static_cast<int>(cut) - 1;
        for (; i >= 0; --i) {
            char& digit = text[static_cast<std::size_t>(i)];
            // The carry skips over the decimal point.
            if (digit == '.') continue;
            if (digit != '9') {
                ++digit;
                break;
            }
            digit = '0';
        }
        // All nines carry into a new leading digit: "9.99" becomes "10.00".
        if (i < 0) text.insert(0, "1");
    }
    if (value < 0 && text.find_first_of("123456789") != std::string::npos) text.insert(0, "-");
    // Example: 0.5 with 2 decimals in width 3 gives "0.50", too wide, so it becomes ".50".
    if (static_cast<int>(text.size()) > width) {
        if (text.rfind("0.", 0) == 0)
            text.erase(0, 1);
        else if (text.rfind("-0.", 0) == 0)
            text.erase(1, 1);
    }
    // Text still wider than the field becomes asterisks.
    if (static_cast<int>(text.size()) > width) return stars;
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

double DMS2Deg(std::int32_t degrees, std::int32_t minutes, std::int32_t seconds, bool negative) {
    const double fraction = std::fabs(minutes / 60.0 + seconds / 3600.0);
    // A zero degree flagged negative is subtracted from, so (0, 30, 0, negative) gives -0.5.
    if (degrees < 0 || (degrees == 0 && negative)) return degrees - fraction;
    return degrees + fraction;
}

double withImpliedDecimals(double value, std::string_view text, int impliedDecimals) {
    if (text.find('.') == std::string_view::npos) value /= std::pow(10.0, impliedDecimals);
    return value;
}

std::int32_t LeadingInt(std::string_view text, bool* found) {
    // Only unsigned leading digits count: "12AB" gives 12 with found set, and "-5" gives 0 with
    // found cleared.
    const auto end = std::find_if_not(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const std::string_view digits = text.substr(0, static_cast<std::size_t>(end - text.begin()));
    if (found) *found = !digits.empty();
    if (digits.empty()) return 0;
    // The database fields are a few digits wide; a longer run holds at the
    // largest value rather than wrap.
    const auto value = crv::platform::parseInteger(digits);
    constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
    return value && *value <= kLargest ? static_cast<std::int32_t>(*value) : kLargest;
}

std::vector<std::string> SplitFields(std::string_view line, std::string_view delimiter, int maxCount) {
    using crv::platform::trimLeft;
    using crv::platform::trimRight;
    std::vector<std::string> fields;
    // Blanks alone: a tab in a map line is part of its field, as it always was.
    std::string_view rest = crv::platform::trimBlanks(line, " ");
    // Once maxCount fields are taken the rest of the line is dropped; an empty delimiter gives the
    // whole trimmed line as one field.
    while (static_cast<int>(fields.size()) < maxCount && !rest.empty()) {
        const std::size_t next = delimiter.empty() ? std::string_view::npos : rest.find(delimiter);
        fields.emplace_back(trimRight(rest.substr(0, next), " "));
        if (next == std::string_view::npos) break;
        // Adjacent delimiters give an empty field: "a, ,b" split at "," gives "a", "" and "b".
        rest = trimLeft(rest.substr(next + delimiter.size()), " ");
    }
    return fields;
}

}  // namespace crv::formats
