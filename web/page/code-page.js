// SPDX-License-Identifier: GPL-3.0-or-later
// The code-page-437 table the program hands over at start-up: its characters as Unicode for
// printed text, and the codes of typed characters.
let glyphCodePoints = null;          // code -> Unicode code point
const typedCodes = new Map();        // Unicode code point -> code, for typed characters

// Typed characters are ASCII and the code page's upper half, as in the terminal edition: the
// glyphs of the control codes and of 127 are left out, so that a typed left arrow is no Esc
// and a typed section sign no Ctrl+U.
export function setGlyphTable(codePoints) {
  glyphCodePoints = codePoints;
  for (let code = 255; code >= 128; --code) typedCodes.set(codePoints[code], code);
  for (let code = 32; code < 127; ++code) typedCodes.set(code, code);
}

// The code of a typed character, or null for one the code page lacks.
export function typedCode(character) {
  const code = typedCodes.get(character.codePointAt(0));
  return code === undefined ? null : code;
}

// The bytes as Unicode text; keepLayout keeps line feeds, tabs and form feeds and drops
// carriage returns, as printed text needs.
export function decode(bytes, keepLayout) {
  let text = "";
  for (const b of bytes) {
    if (keepLayout && (b === 10 || b === 9 || b === 12)) text += String.fromCharCode(b);
    else if (keepLayout && b === 13) continue;
    else text += String.fromCodePoint(glyphCodePoints[b]);
  }
  return text;
}
