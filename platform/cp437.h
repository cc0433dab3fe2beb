// The IBM PC character set (code page 437) as Unicode: every code 0-255 has a glyph, including
// the display glyphs of the control codes 1-31 and 127; NUL is shown as a blank.
#pragma once

#include <string>

namespace zarn::platform {

// The Unicode code point shown for a character code.
char32_t cp437_glyph(int code);
// The character code (1-255) of a glyph, or -1 when the glyph is not in the set. A blank is 32.
int cp437_code(char32_t glyph);
// UTF-8 bytes of a code point.
std::string utf8(char32_t cp);

}  // namespace zarn::platform
