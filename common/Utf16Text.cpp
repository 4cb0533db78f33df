// The two conversions, decoded by hand: UTF-8 to UTF-16 refuses malformed
// text, UTF-16 to UTF-8 replaces unpaired surrogates.
#include "Utf16Text.h"

#include <cstdint>

bool Utf8ToUtf16(const std::string& text, std::u16string* out)
{
    std::u16string result;
    // UTF-16 never needs more units than the UTF-8 input has bytes, so this one reservation is
    // enough.
    result.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        uint32_t cp;
        std::size_t len;
        // An embedded NUL fails the whole conversion instead of cutting the text short.
        if (c == 0)
            return false;
        // The lead byte sets the sequence length and its payload bits; a stray continuation byte
        // (10xxxxxx) or 0xF8 and above is refused.
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused.
        if (i + len > n)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = p[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // kMinimum, indexed by length, rejects overlong forms: C0 80 decodes to 0, which is below
        // 0x80. Leads F5 to F7 pass the mask but decode above U+10FFFF.
        if (cp < kMinimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        // A supplementary character splits into a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // which gives 0xD83D and then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    *out = std::move(result);
    return true;
}

std::string Utf16ToUtf8(const char16_t* text, std::size_t maxUnits)
{
    std::string out;
    for (std::size_t i = 0; i < maxUnits && text[i] != 0; ++i) {
        uint32_t cp = text[i];
        // A high surrogate is paired only when its low partner lies inside maxUnits; a high
        // surrogate in the last allowed unit becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // Encoding by code-point range: 1 byte below 0x80, 2 below 0x800, 3 below 0x10000, else 4.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}
