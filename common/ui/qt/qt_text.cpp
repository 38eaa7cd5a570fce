/*
 * Converts text between the platform code page or path encoding and QString, going through UTF-16
 * each way. The character checks all rest on codePageByte. storable, keyCodeOf and the
 * StorableText validator share it, so they agree on what fits. keepStorable makes a line edit
 * strip whatever does not fit.
 */
#include "crv/common/ui/qt/qt_text.h"

#include <QLineEdit>
#include <QValidator>

#include "crv/common/field_check.h"
#include "crv/platform/code_page.h"

namespace crv::common::ui {
namespace {

QString fromUtf16(const std::u16string& u) { return QString::fromUtf16(u.data(), qsizetype(u.size())); }
std::u16string_view utf16Of(const QString& text) {
    // The view borrows the QString's buffer, so it is valid only while that string lives
    // unchanged.
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

}  // namespace

QString toQt(std::string_view text) { return fromUtf16(platform::decodeCodePage(text)); }

QString pathToQt(std::string_view path) { return fromUtf16(platform::decodePath(path)); }

std::string pathFromQt(const QString& path) { return platform::encodePath(utf16Of(path)); }

QString displayToQt(std::string_view text) { return fromUtf16(platform::decodeShownText(text)); }

std::optional<char> codePageByte(QChar c) { return platform::codePageByte(c.unicode()); }

bool storable(const QString& text) {
    for (QChar c : text)
        if (!codePageByte(c)) return false;
    return true;
}

std::int16_t keyCodeOf(QChar c) {
    const std::optional<char> b = codePageByte(c);
    // The unsigned char step keeps high bytes positive: a byte 0xE9 gives 233, not -23.
    return b ? static_cast<std::int16_t>(static_cast<unsigned char>(*b)) : crv::common::kKeyNotInCodePage;
}

QString keyText(std::int16_t code) {
    // Zero, negative codes and anything above 0xFF give an empty string.
    if (code <= 0 || code > 0xFF) return {};
    return QString(QChar(platform::codePageChar(static_cast<char>(code))));
}

namespace {

// Drops what the code page cannot hold from whatever the box is given: the
// line edit runs every change through its validator (typed keys, pastes,
// drops, input methods), and takes the text as the validator leaves it.
class StorableText : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        if (storable(input)) return Acceptable;
        QString kept;
        kept.reserve(input.size());
        int keptPos = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (!codePageByte(input[i])) continue;
            kept += input[i];
            // Only kept characters before the cursor move it: "aXb" with X dropped and pos 3 gives
            // "ab" with pos 2.
            if (i < pos) ++keptPos;
        }
        input = kept;
        pos = keptPos;
        return Acceptable;
    }
};

}  // namespace

// The box becomes the validator's parent and deletes it.
void keepStorable(QLineEdit* box) { box->setValidator(new StorableText(box)); }

std::string fromQt(const QString& text) { return platform::encodeCodePage(utf16Of(text)); }

}  // namespace crv::common::ui
