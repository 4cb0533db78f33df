#pragma once
#include <cstddef>
#include <string>

// Conversions between the programs' UTF-8 texts and the UTF-16 texts of the
// shared job block.

// UTF-8 to UTF-16. False (and `out` untouched) when `text` is not well-formed
// UTF-8 (stray or overlong sequences, encoded surrogates, values beyond
// U+10FFFF) or holds a NUL, which a NUL-terminated field could not carry.
bool Utf8ToUtf16(const std::string& text, std::u16string* out);

// UTF-16 up to the first NUL or `maxUnits` units, whichever comes first, to
// UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* text, std::size_t maxUnits);
