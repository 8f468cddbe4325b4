// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 437 glyphs as Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

// Adds the code point to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t cp);
// The Unicode code point of a code-page-437 character's glyph.
char32_t cp437ToUnicode(std::uint8_t code);
// Code-page-437 bytes as UTF-8 text.
std::string cp437ToUtf8(std::string_view text);

}  // namespace qz
