/*
 * Validates and reformats text typed into form fields, and filters keystrokes by the field's kind.
 * ValidateField runs when a field is left: it trims the text, checks it against the kind's rules
 * and the field's min and max, writes back a normalized form, and reports one error through the
 * MessagePresenter. FilterKeyPress runs on each key. It rewrites the key code in place, to the
 * upper-case character or to 0. For latitude/longitude fields it edits the control's text, mask
 * and caret directly and swallows the key. parseDate is the date rule shared by validation.
 */
#include "crv/common/field_check.h"

#include <cfloat>
#include <cmath>

#include "crv/common/text_utils.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/platform/code_page.h"
#include "crv/platform/numbers.h"

namespace crv::common {

using crv::formats::FormatField;
using crv::formats::formatGeneral;
using crv::formats::FormatLatLon;
using crv::formats::ParseLatLon;
using crv::formats::singleToDouble;
using crv::platform::twoDigits;

namespace {

// Reads at most four digits from pos, so the year "12345" stops after "1234" and then fails the
// end-of-text check. Returns false, with value 0, if no digit is at pos.
bool readNumber(const std::string& s, int& value, std::size_t& pos) {
    const std::size_t start = pos;
    value = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 4) value = value * 10 + (s[pos++] - '0');
    return pos > start;
}

}  // namespace

bool parseDate(const std::string& text, int& year, int& month, int& day) {
    const std::string s = crv::platform::trimmedBlanks(text);
    std::size_t pos = 0;
    std::size_t yearStart = 0;
    // The form is month, separator, day, the same separator, then year. "/", "-" and "." are all
    // accepted, but they may not be mixed.
    if (!readNumber(s, month, pos) || pos >= s.size()) return false;
    const char sep = s[pos];
    if (sep != '/' && sep != '-' && sep != '.') return false;
    ++pos;
    if (!readNumber(s, day, pos) || pos >= s.size() || s[pos] != sep) return false;
    ++pos;
    yearStart = pos;
    if (!readNumber(s, year, pos) || pos != s.size()) return false;
    const std::size_t yearDigits = pos - yearStart;
    // One- or two-digit years pivot at 30: "29" gives 2029 and "30" gives 1930. A three-digit year
    // is rejected.
    if (yearDigits == 1 || yearDigits == 2)
        year += year < 30 ? 2000 : 1900;
    else if (yearDigits != 4)
        return false;
    if (month < 1 || month > 12 || day < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This is the Gregorian leap rule. "2/29/24" passes, but "2/29/1900" fails because 1900 is a
    // century year not divisible by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = days[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

bool ValidateField(FieldCheck& field, MessagePresenter& presenter) {
    // A field with no control has nothing to check and counts as valid.
    if (!field.control) return true;
    bool valid = true;
    std::string message;
    const std::string s = crv::platform::trimmedBlanks(field.control->text());
    switch (field.kind) {
        case kFieldNotBlank:
            if (s.empty()) {
                message = " This field must not be left blank. ";
                valid = false;
            }
            field.control->setText(s);
            break;
        case kFieldInteger:
        case kFieldReal: {
            const auto number = crv::platform::parseReal(s);
            if (!number) {
                message = " A valid number must be entered. ";
                valid = false;
                break;
            }
            // A number beyond the range of a single ("1E40") is out of range,
            // not a zero that happens to pass.
            const double v = std::fabs(*number) > FLT_MAX ? *number : static_cast<double>(static_cast<float>(*number));
            if (!std::isfinite(v) || std::fabs(v) > FLT_MAX || v < field.min || v > field.max) {
                message = " Value must be in the range " + formatGeneral(field.min) + " to " +
                          formatGeneral(field.max) + ". ";
                valid = false;
                break;
            }
            // Integer and real fields share this path. Each one's width and decimals decide how
            // the number is rewritten.
            field.control->setText(FormatField(singleToDouble(static_cast<float>(v)), field.width, field.decimals));
            break;
        }
        case kFieldDate: {
            // An empty date is allowed and is left blank.
            if (s.empty()) {
                field.control->setText(s);
                break;
            }
            int year = 0, month = 0, day = 0;
            if (!parseDate(s, year, month, day)) {
                message = " " + s + " is not a valid date. ";
                valid = false;
                field.control->setText(s);
                break;
            }
            // A valid date is rewritten as MM/DD/YY. For example, "3-7-2024" becomes "03/07/24".
            field.control->setText(twoDigits(month) + "/" + twoDigits(day) + "/" + twoDigits(year % 100));
            break;
        }
        case kFieldLatLon: {
            const double v = ParseLatLon(s);
            // field.max bounds the magnitude, and the negated test also rejects a NaN result. Here
            // field.min is passed to FormatLatLon as an int, not used as a lower bound.
            if (!(std::fabs(v) <= field.max)) {
                message = " Value must be in the range 0 to " + formatGeneral(field.max) + " degrees. ";
                valid = false;
                break;
            }
            field.control->setText(FormatLatLon(v, static_cast<int>(field.min), field.decimals));
            break;
        }
        default: break;
    }
    if (!valid) presenter.present({message, "Input Error", MessageIcon::Exclamation, MessageButtons::Ok});
    return valid;
}

KeyVerdict FilterKeyPress(FieldCheck& field, std::int16_t& keyCode) {
    if (keyCode == kKeyNotInCodePage) {
        keyCode = 0;
        return KeyVerdict::Rejected;
    }
    // Key codes 8 and 46 pass unchanged for every kind, and free fields take any key.
    if (keyCode == 8 || keyCode == 46 || field.kind == kFieldFree) return KeyVerdict::Passed;
    const char c = crv::platform::upperCodePage(static_cast<char>(keyCode & 0xFF));
    auto accept = [&] {
        keyCode = static_cast<std::int16_t>(static_cast<unsigned char>(c));
        return KeyVerdict::Passed;
    };
    auto reject = [&] {
        keyCode = 0;
        return KeyVerdict::Rejected;
    };
    switch (field.kind) {
        case kFieldInteger:
            return std::string_view("+-0123456789 ").find(c) != std::string_view::npos ? accept() : reject();
        case kFieldReal:
            // The key has already been upper-cased, so a typed "e" is accepted as the exponent
            // "E".
            return std::string_view("+-0123456789.E ").find(c) != std::string_view::npos ? accept() : reject();
        case kFieldLatLon: {
            if (!field.control) return reject();
            std::string mask = field.control->mask();
            if (mask.empty()) return reject();
            // A digit goes into the first '#' slot of the mask at or after the caret, overwriting
            // what is there. The text is padded with blanks to the mask's length first. With mask
            // "N ##" and the caret at 0, a "5" lands at index 2 and the caret moves to 3.
            if (c >= '0' && c <= '9') {
                const int caret = field.control->selStart();
                const auto p = mask.find('#', static_cast<std::size_t>(caret < 0 ? 0 : caret));
                if (p == std::string::npos) return reject();
                std::string text = field.control->text();
                if (text.size() < mask.size()) text.resize(mask.size(), ' ');
                text[p] = c;
                field.control->setText(text);
                const auto next = mask.find('#', p + 1);
                field.control->setSelStart(next == std::string::npos ? static_cast<int>(mask.size())
                                                                     : static_cast<int>(next));
                keyCode = 0;
                return KeyVerdict::Swallowed;
            }
            // The hemisphere letter replaces the first character of both the mask and the text.
            // The mask's current letter decides whether N/S or E/W is allowed.
            const char first = upperAscii(mask[0]);
            const std::string_view set = (first == 'N' || first == 'S') ? "NS" : "EW";
            if (set.find(c) == std::string_view::npos) return reject();
            mask[0] = c;
            field.control->setMask(mask);
            std::string text = field.control->text();
            if (!text.empty()) {
                text[0] = c;
                field.control->setText(text);
            }
            field.control->setSelStart(2);
            keyCode = 0;
            return KeyVerdict::Swallowed;
        }
        // Not-blank, date and other kinds take any key, upper-cased.
        default: return accept();
    }
}

}  // namespace crv::common
