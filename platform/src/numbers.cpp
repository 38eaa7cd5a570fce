/*
 * Trims, compares and parses the text fields of records, and formats numbers for output. Trimming
 * skips either the usual blanks (space, tab, CR, LF) or a set the caller names; the ASCII case
 * helpers fold only a to z. scanReal reads the longest leading decimal number, with a Fortran D
 * exponent read like E, and reports how many characters it used; parseReal and parseInteger trim
 * first and accept a number only when it fills the rest of the text. NextToken consumes the text
 * it is given, and splitFreeFormat repeats it until no token remains.
 */
#include "crv/platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace crv::platform {

namespace {

// Every field of every database record is trimmed: the usual blanks are
// told apart without a search through a set.
struct UsualBlank {
    // Four fixed comparisons, so the fast overloads never search a set.
    bool operator()(char c) const { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
};
struct NamedBlank {
    // Matched by a linear search; an empty set matches nothing, so nothing is trimmed.
    std::string_view blanks;
    bool operator()(char c) const {
        for (char b : blanks)
            if (c == b) return true;
        return false;
    }
};

template <class IsBlank>
std::string_view left(std::string_view text, IsBlank isBlank) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    return text;
}
template <class IsBlank>
std::string_view right(std::string_view text, IsBlank isBlank) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string_view trimLeft(std::string_view text) { return left(text, UsualBlank{}); }
std::string_view trimRight(std::string_view text) { return right(text, UsualBlank{}); }
std::string_view trimBlanks(std::string_view text) { return right(left(text, UsualBlank{}), UsualBlank{}); }

std::string_view trimLeft(std::string_view text, std::string_view blanks) { return left(text, NamedBlank{blanks}); }
std::string_view trimRight(std::string_view text, std::string_view blanks) { return right(text, NamedBlank{blanks}); }
std::string_view trimBlanks(std::string_view text, std::string_view blanks) {
    return right(left(text, NamedBlank{blanks}), NamedBlank{blanks});
}

std::string trimmedBlanks(std::string_view text) { return std::string(trimBlanks(text)); }

std::string trimmedRight(std::string_view text) { return std::string(trimRight(text)); }

// Bytes above 0x7F, the accented letters of the code page included, are returned unchanged.
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperAscii(c);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upperAscii(x) == upperAscii(y); });
}

bool containsNoCase(std::string_view text, std::string_view part) {
    return upperAscii(text).find(upperAscii(part)) != std::string::npos;
}

// Reads at most sign, digits, point, digits and exponent, and stops at the first other character:
// "1.5D3x" gives 1500 with length 5. Length 0 means no digit was found.
RealScan scanReal(std::string_view text) {
    const auto digitAt = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // What from_chars reads: the digits, the point and an exponent with "e".
    std::string number;
    // The power of ten of the leading digit, counted from the point; it tells
    // an overflow from an underflow when the value does not fit a double.
    long long order = 0;
    // For "123" order ends at 3; for "0.005" the zeros after the point bring it to -2. Only its
    // sign is used, at the range check below.
    bool significant = false, anyDigit = false;
    while (digitAt(i)) {
        significant = significant || text[i] != '0';
        if (significant) ++order;
        number += text[i++];
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (digitAt(i)) {
            if (!significant && text[i] != '0') significant = true;
            if (!significant) --order;
            number += text[i++];
            anyDigit = true;
        }
    }
    // A bare sign or point, such as "+" or ".", is no number.
    if (!anyDigit) return {};
    // Fortran writes double-precision exponents with D.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        const bool negativeExponent = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // An exponent letter not followed by digits stays unread: "2e" scans as 2 with length 1.
        if (digitAt(j)) {
            number += 'e';
            if (negativeExponent) number += '-';
            long long exponent = 0;
            while (digitAt(j)) {
                // The running exponent stops growing here, so order cannot overflow. Every digit
                // is still copied for from_chars.
                if (exponent < 1000000000) exponent = exponent * 10 + (text[j] - '0');
                number += text[j++];
            }
            order += negativeExponent ? -exponent : exponent;
            i = j;
        }
    }
    double value = 0;
    const auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    (void)end;
    // A value beyond the range of double is decided by order: "1e400" (order 401) gives infinity
    // and "1e-400" (order -399) gives 0, signed below.
    if (ec == std::errc::result_out_of_range) value = order > 0 ? HUGE_VAL : 0.0;
    return {negative ? -value : value, i};
}

std::optional<double> parseReal(std::string_view text) {
    text = trimBlanks(text);
    const RealScan scan = scanReal(text);
    // Trailing text is refused, so "12 kg" gives nullopt even though scanReal reads 12.
    if (scan.length == 0 || scan.length != text.size()) return std::nullopt;
    return scan.value;
}

std::optional<long long> parseInteger(std::string_view text) {
    text = trimBlanks(text);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // The sign must be followed directly by a digit, so "+ 5" and "--5" are refused before
    // from_chars sees them.
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An out-of-range or partly numeric rest gives nullopt.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

// Leading delimiters are skipped, and text is advanced past the delimiter that ends the token. At
// the end text becomes empty and an empty token is returned.
std::string_view NextToken(std::string_view delimiters, std::string_view& text) {
    const auto start = text.find_first_not_of(delimiters);
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    const auto stop = text.find_first_of(delimiters, start);
    const std::string_view token = text.substr(start, stop == std::string_view::npos ? stop : stop - start);
    text = stop == std::string_view::npos ? std::string_view() : text.substr(stop + 1);
    return token;
}

std::vector<std::string_view> splitFreeFormat(std::string_view line) {
    std::vector<std::string_view> out;
    // Runs of blanks or commas count as one separator, so "1,,2" gives "1" and "2" with no empty
    // field between them.
    for (std::string_view token = NextToken(" \t,\r\n", line); !token.empty(); token = NextToken(" \t,\r\n", line))
        out.push_back(token);
    return out;
}

std::string twoDigits(long long n) {
    std::string text = std::to_string(n);
    // 7 gives "07"; two or more digits are returned as they are.
    return text.size() < 2 ? "0" + text : text;
}

std::string formatFixed(double value, int decimals) {
    char buf[512];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return std::string(std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity"));
    return std::string(buf, end);
}

std::string formatShortest(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // On failure an empty string is returned.
    if (ec != std::errc()) return {};
    return std::string(buf, end);
}

std::string formatShortest(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return {};
    return std::string(buf, end);
}

}  // namespace crv::platform
