/*
 * Formats values through Fortran-style edit lists into report lines. EditFormat parses a layout
 * once into a tree of items, with groups, repeats, literals, positioning and data descriptors.
 * format() then walks that tree with a Runner, which takes the values in order and writes each
 * field into a Record. Every '/' closes the current record as a line. Output stops at the first
 * data descriptor left without a value, and a value left over after the walk throws. The edit
 * helpers below render single I, F, E and MHz fields and are also used on their own.
 */
#include "edit_list.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"

namespace crv::engine {

namespace {

using Item = EditFormat::Item;

// Recursive-descent parser over the layout text, with pos_ as its only cursor. Any syntax fault
// throws std::invalid_argument quoting the layout.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    // A nested call stops at its ')'; the outermost call must instead reach the end of the text.
    std::vector<Item> parseList(bool inGroup) {
        std::vector<Item> items;
        for (;;) {
            skipSeparators();
            if (pos_ >= s_.size()) {
                if (inGroup) error("unclosed group");
                return items;
            }
            if (s_[pos_] == ')') {
                if (!inGroup) error("unbalanced parenthesis");
                ++pos_;
                return items;
            }
            items.push_back(parseItem());
        }
    }

private:
    // Commas and blanks only separate items; they carry no meaning.
    void skipSeparators() {
        while (pos_ < s_.size() && (s_[pos_] == ',' || s_[pos_] == ' ')) ++pos_;
    }
    [[noreturn]] void error(const char* what) const {
        throw std::invalid_argument(std::string("edit list: ") + what + " in " + std::string(s_));
    }
    // Returns -1 when no digit is present, so callers can tell an absent number from 0.
    int number() {
        int v = 0;
        bool any = false;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
            v = v * 10 + (s_[pos_++] - '0');
            any = true;
        }
        return any ? v : -1;
    }
    Item parseItem() {
        // A doubled quote inside a literal stands for one quote: 'It''s' gives It's.
        if (s_[pos_] == '\'') {
            Item it{Item::Literal};
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size()) error("unclosed literal");
                if (s_[pos_] == '\'') {
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
                        it.literal.push_back('\'');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                it.literal.push_back(s_[pos_++]);
            }
            return it;
        }
        if (s_[pos_] == '/') {
            ++pos_;
            return Item{Item::NewLine};
        }
        // A leading count is a repeat factor, as in 5(E14.4,1X) or 3L1.
        const int count = number();
        if (pos_ >= s_.size()) error("descriptor expected");
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_])));
        if (c == '(') {
            ++pos_;
            Item it{Item::Group};
            // A missing or zero count repeats the group once.
            it.repeat = count < 1 ? 1 : count;
            it.group = parseList(true);
            return it;
        }
        ++pos_;
        Item it{Item::Blanks};
        switch (c) {
            case 'X':
                it.kind = Item::Blanks;
                // A bare X skips one column; 54X skips 54.
                it.width = count < 0 ? 1 : count;
                return it;
            case 'T':
                it.kind = Item::Tab;
                // T takes its column after the letter, not before it like a repeat count.
                it.width = number();
                if (it.width < 1) error("T needs a column");
                return it;
            case 'A': it.kind = Item::Text; break;
            case 'I': it.kind = Item::Integer; break;
            case 'F': it.kind = Item::Fixed; break;
            case 'E': it.kind = Item::Exponent; break;
            case 'L': it.kind = Item::Logical; break;
            default: error("unknown descriptor");
        }
        it.repeat = count < 1 ? 1 : count;
        // Width stays -1 when absent, which is allowed only for A and means the text is written
        // whole.
        it.width = number();
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            // The part after the dot is the decimals for F and E, and the minimum digit count for
            // I.
            it.digits = number();
        }
        if (it.kind != Item::Text && it.width < 1) error("field width expected");
        if ((it.kind == Item::Fixed || it.kind == Item::Exponent) && it.digits < 0) error("decimals expected");
        return it;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

std::string stars(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

// A field too wide for its width becomes all stars: 1234 in I3 prints "***".
std::string rightAligned(const std::string& text, int width) {
    if (static_cast<int>(text.size()) > width) return stars(width);
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// The output record being built: positioning moves, text overwrites.
class Record {
public:
    // Pads with blanks up to the current column if it lies past the end, then overwrites or
    // appends one character at a time. After a T back to an earlier column, text replaces what was
    // written there.
    void put(const std::string& text) {
        if (line_.size() < pos_) line_.resize(pos_, ' ');
        for (char ch : text) {
            if (pos_ < line_.size())
                line_[pos_] = ch;
            else
                line_.push_back(ch);
            ++pos_;
        }
    }
    void skip(int n) { pos_ += static_cast<std::size_t>(n); }
    // Columns are 1-based: T1 goes to the first character.
    void tab(int column) { pos_ = static_cast<std::size_t>(column - 1); }
    std::string take() {
        std::string out = std::move(line_);
        line_.clear();
        pos_ = 0;
        return out;
    }

private:
    std::string line_;
    std::size_t pos_ = 0;
};

// Walks the parsed items, taking values in order through next. stopped ends the whole walk,
// including enclosing groups, once a data descriptor finds no value.
struct Runner {
    explicit Runner(const std::vector<EditValue>& v) : values(v) {}
    const std::vector<EditValue>& values;
    std::size_t next = 0;
    Record record;
    std::vector<std::string> lines;
    bool stopped = false;

    std::string field(const Item& it, const EditValue& v) {
        switch (it.kind) {
            case Item::Text: {
                const std::string* s = std::get_if<std::string>(&v);
                if (!s) throw std::invalid_argument("edit list: A needs a text");
                // Text is cut or blank-padded on the right to its width, whereas numbers are
                // right-aligned.
                if (it.width < 0) return *s;
                std::string out = s->substr(0, static_cast<std::size_t>(it.width));
                out.resize(static_cast<std::size_t>(it.width), ' ');
                return out;
            }
            case Item::Integer: {
                const long long* i = std::get_if<long long>(&v);
                if (!i) throw std::invalid_argument("edit list: I needs an integer");
                return editInteger(*i, it.width, it.digits);
            }
            case Item::Fixed:
            case Item::Exponent: {
                double d;
                // F and E also take integers, as doubles.
                if (const double* p = std::get_if<double>(&v))
                    d = *p;
                else if (const long long* q = std::get_if<long long>(&v))
                    d = static_cast<double>(*q);
                else
                    throw std::invalid_argument("edit list: F and E need a number");
                return it.kind == Item::Fixed ? editFixed(d, it.width, it.digits)
                                              : editExponent(d, it.width, it.digits);
            }
            case Item::Logical: {
                const bool* b = std::get_if<bool>(&v);
                if (!b) throw std::invalid_argument("edit list: L needs a logical");
                return rightAligned(*b ? "T" : "F", it.width);
            }
            default: return {};
        }
    }

    void run(const std::vector<Item>& items) {
        for (const auto& it : items) {
            // A repeated group runs its whole item list once per repeat.
            for (int r = 0; r < it.repeat && !stopped; ++r) {
                switch (it.kind) {
                    case Item::Blanks: record.skip(it.width); break;
                    case Item::Tab: record.tab(it.width); break;
                    case Item::Literal: record.put(it.literal); break;
                    case Item::NewLine: lines.push_back(record.take()); break;
                    case Item::Group: run(it.group); break;
                    default:
                        // With no values, "(1X,'a',I3,'b')" writes " a": the walk stops at I3, so
                        // 'b' is never written.
                        if (next >= values.size()) {
                            stopped = true;
                            break;
                        }
                        record.put(field(it, values[next++]));
                }
            }
            if (stopped) return;
        }
    }
};

}  // namespace

// Trims blanks and removes one outer pair of parentheses if present, then parses the rest.
EditFormat::EditFormat(std::string_view layout) {
    std::string_view s = crv::platform::trimBlanks(layout);
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    items_ = Parser(s).parseList(false);
}

std::vector<std::string> EditFormat::format(const std::vector<EditValue>& values) const {
    Runner r(values);
    r.run(items_);
    // Values the layout never reached are an error rather than being dropped.
    if (r.next < values.size()) throw std::invalid_argument("edit list: more values than the layout takes");
    // The open record always becomes the last line, so "(/,1X,'x')" yields two lines, "" and " x".
    r.lines.push_back(r.record.take());
    return r.lines;
}

std::vector<std::string> editLines(std::string_view layout, const std::vector<EditValue>& values) {
    return EditFormat(layout).format(values);
}

// Zero-pads the magnitude to minDigits before the sign goes in front: -7 in I4.2 gives "-07", then
// " -07".
std::string editInteger(long long value, int width, int minDigits) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (minDigits > 0 && static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    if (value < 0) digits.insert(0, "-");
    return rightAligned(digits, width);
}

std::string editMHzOfKHz(std::int32_t kHz, int width) {
    // From 1 MHz to 999.999 MHz the digits are those of the whole kHz: the
    // double nearest kHz * 0.001 lies within far less than half a unit of
    // the third decimal of kHz / 1000, so F rounding gives exactly them.
    if (kHz < 1000 || kHz > 999999) return editFixed(kHz * 0.001, width, 3);
    // Holds exactly the seven characters putMHzOfKHz writes, with no terminator; 1500 kHz gives "
    // 1.500", trimmed to "1.500".
    char text[7];
    const std::string digits(crv::platform::trimLeft(std::string_view(text, putMHzOfKHz(text, kHz)), " "));
    return rightAligned(digits, width);
}

// Writes seven characters, three MHz digits with leading blanks, a dot and three kHz digits, and
// returns the end. The caller above passes only 1000 to 999999 kHz.
char* putMHzOfKHz(char* at, std::int32_t kHz) {
    int mhz = kHz / 1000;
    const int khz = kHz % 1000;
    for (int i = 2; i >= 0; --i) {
        at[i] = mhz > 0 || i == 2 ? static_cast<char>('0' + mhz % 10) : ' ';
        mhz /= 10;
    }
    at[3] = '.';
    at[4] = static_cast<char>('0' + khz / 100);
    at[5] = static_cast<char>('0' + khz / 10 % 10);
    at[6] = static_cast<char>('0' + khz % 10);
    return at + 7;
}

std::string editFixed(double value, int width, int decimals) {
    // One F-field rule for the report and the pattern plot files.
    return crv::formats::fixedField(value, width, decimals);
}

// Writes E-style as 0.dddd with its exponent, rounding the digits by hand. Values that are not
// finite become stars.
std::string editExponent(double value, int width, int decimals) {
    if (!std::isfinite(value)) return stars(width);
    std::string mantissa;
    int exponent = 0;
    const bool negative = value < 0;
    double a = std::fabs(value);
    if (a != 0) {
        // Form 0.d1d2...dd x 10^e with d1 non-zero, the digits rounded halves
        // away from zero like F: take many exact digits, then round by hand.
        char buf[128];
        auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, decimals + 60);
        const std::string sci(buf, res.ptr);
        const auto e = sci.find('e');
        // The digit before the point and those after it, joined; the exponent is raised by one to
        // fit the 0.d form.
        std::string all = sci.substr(0, 1) + sci.substr(2, e - 2);
        exponent = static_cast<int>(crv::platform::parseInteger(std::string_view(sci).substr(e + 1)).value_or(0)) + 1;
        const auto keep = static_cast<std::size_t>(decimals);
        std::string digits = all.substr(0, keep);
        // Rounds on the first dropped digit. For 0.99996 in E.4 the digits 9999 carry to all
        // zeros, so "1" goes in front and the exponent rises: 0.1000E+01.
        if (all[keep] >= '5') {
            int i = static_cast<int>(keep) - 1;
            for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(0, "1");
                digits.pop_back();
                ++exponent;
            }
        }
        mantissa = "0." + digits;
    } else {
        mantissa = "0." + std::string(static_cast<std::size_t>(decimals), '0');
    }
    char exp[16];
    const int ae = exponent < 0 ? -exponent : exponent;
    // Exponents beyond 99 give up the E for a third digit: 1e150 is written 0.1000+151.
    if (ae > 99)
        std::snprintf(exp, sizeof exp, "%c%03d", exponent < 0 ? '-' : '+', ae);
    else
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', ae);
    std::string text = (negative ? "-" : "") + mantissa + exp;
    // When too wide, the leading zero goes first: -0.5 in E10.4 turns "-0.5000E+00" (11
    // characters) into "-.5000E+00".
    if (static_cast<int>(text.size()) > width) {
        if (text.rfind("0.", 0) == 0)
            text.erase(0, 1);
        else if (text.rfind("-0.", 0) == 0)
            text.erase(1, 1);
    }
    return rightAligned(text, width);
}

}  // namespace crv::engine
