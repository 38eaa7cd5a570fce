#pragma once
// Numbers in data files are parsed and printed independent of the process
// locale: a German desktop must read "101.500" as 101.5, not 101.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crv::platform {

// The text without blanks (blank, tab, CR and LF) at its start, its end or
// both. Every trim of the system calls one of these.
std::string_view trimLeft(std::string_view text);
std::string_view trimRight(std::string_view text);
std::string_view trimBlanks(std::string_view text);
// The same with the blanks a caller names: a fixed-column field whose tabs
// are its own text names " ", a field padded from a C buffer the blank and
// the NUL.
std::string_view trimLeft(std::string_view text, std::string_view blanks);
std::string_view trimRight(std::string_view text, std::string_view blanks);
std::string_view trimBlanks(std::string_view text, std::string_view blanks);
// The same as texts of their own, for values kept after their line goes.
std::string trimmedBlanks(std::string_view text);
std::string trimmedRight(std::string_view text);

// Letter case aside, ASCII letters only (every other byte compares as it
// stands): file names and the data files' own marks are compared so.
char upperAscii(char c);
std::string upperAscii(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
// Whether PART occurs in TEXT; an empty PART always does.
bool containsNoCase(std::string_view text, std::string_view part);

// The number a text starts with, as the data files write one: an optional
// sign, digits with at most one decimal point (at least one digit), then an
// exponent written with E or D ("1.5D-2") when digits follow the letter and
// its optional sign. No blanks are skipped, and words such as "inf" or "nan"
// are no number. `length` is the count of characters the number takes, 0
// when the text does not start with one (value 0 then). A value too large
// for a double is an infinity, one too small zero: the callers' range checks
// decide what to do with them.
struct RealScan {
    double value = 0;
    std::size_t length = 0;
};
RealScan scanReal(std::string_view text);

// A real number in any of the forms Fortran-era files hold: "12", "-1.5", "+3",
// ".5", "5.", "1E3", "1.5D-2". Surrounding blanks are ignored. Returns nullopt
// for an empty field or anything that is not wholly a number (scanReal reads it).
std::optional<double> parseReal(std::string_view text);
// A whole number with optional sign; "+5", " -12 ". nullopt when not wholly one.
std::optional<long long> parseInteger(std::string_view text);

// The next token of `text`: the delimiter characters before it are skipped,
// and `text` keeps what follows the one delimiter that ends it. "" (with
// `text` emptied) when nothing but delimiters remains. Every splitting of a
// line into tokens goes through here; the token is a view of the caller's
// text.
std::string_view NextToken(std::string_view delimiters, std::string_view& text);

// Free-format splitting: numbers separated by blanks, tabs or commas.
std::vector<std::string_view> splitFreeFormat(std::string_view line);

// A whole number with at least two characters, as "%02d" prints it: "05",
// "12", "123", and "-5" (the sign counts as a character). Dates, times,
// minutes and seconds, and the two-digit numbers in file names.
std::string twoDigits(long long n);

// "%.*f" without the locale. Negative zero prints as "-0.00" like C does.
std::string formatFixed(double value, int decimals);
// Shortest text that reads back to the same double ("0.1", "1e+40").
std::string formatShortest(double value);
std::string formatShortest(float value);

}  // namespace crv::platform
