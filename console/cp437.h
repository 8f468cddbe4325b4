// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 437 glyphs as Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

// The Unicode code point of a code-page-437 character's glyph.
char32_t cp437ToUnicode(std::uint8_t code);
// Code-page-437 bytes as UTF-8 text.
std::string cp437ToUtf8(std::string_view text);

}  // namespace qz
