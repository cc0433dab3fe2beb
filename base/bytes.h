// Byte strings and the one set of helpers for 1-based positions and 16-bit ints.
//
// Every text of the system is a byte string of codes 0-255 held in std::string; these helpers
// never rely on the sign of char. Positions are 1-based as in the record layouts. Ints are
// 16-bit signed, stored low byte first unless the "_hi" form (high byte first, used in index
// keys so that byte order follows numeric order) is asked for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarn {

using Text = std::string;

// Byte at 1-based position pos; 0 when pos is outside the text.
inline int byte_at(std::string_view t, int pos) {
  if (pos < 1 || static_cast<std::size_t>(pos) > t.size()) return 0;
  return static_cast<unsigned char>(t[static_cast<std::size_t>(pos - 1)]);
}

// Sets the byte at 1-based pos, growing the text with NULs when it is shorter.
void set_byte(Text& t, int pos, int value);

// A one-byte text holding the low byte of code.
inline Text chr(int code) { return Text(1, static_cast<char>(code & 0xFF)); }

// 16-bit int at 1-based pos, low byte first / high byte first. Missing bytes read as 0.
inline int16_t int_at(std::string_view t, int pos) {
  return static_cast<int16_t>(byte_at(t, pos) | (byte_at(t, pos + 1) << 8));
}
inline int16_t int_hi_at(std::string_view t, int pos) {
  return static_cast<int16_t>((byte_at(t, pos) << 8) | byte_at(t, pos + 1));
}

// Two-byte texts of an int (its low 16 bits), low byte first / high byte first.
inline Text int_text(int v) {
  return Text{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline Text int_hi_text(int v) {
  return Text{static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

// Writes an int at 1-based pos (two bytes), growing the text with NULs when needed.
void set_int(Text& t, int pos, int v);
void set_int_hi(Text& t, int pos, int v);

// Overwrites the bytes from 1-based pos with s, growing the text with NULs when needed.
void put(Text& t, int pos, std::string_view s);

// len bytes from 1-based pos (fewer at the end of the text; empty when pos is past it).
Text mid(std::string_view t, int pos, int len);
// Everything from 1-based pos on.
Text mid(std::string_view t, int pos);

// t cut or padded with fill to exactly len bytes.
Text pad(std::string_view t, std::size_t len, char fill = ' ');

// Trimmed text: cut before its first NUL if it has one, else stripped of trailing blanks.
Text trimmed(std::string_view t);
// t without its trailing blanks (NULs and all else kept).
std::string_view without_trailing_blanks(std::string_view t);

// The decimal digits of v, blank padded on the left to at least width characters.
Text right_aligned(int v, std::size_t width);

// A number in the standard screen form: a blank where a plus sign would be, the digits, one blank.
Text number_text(long v);

// Numeric value at the start of t as BASIC's VAL reads it: leading blanks skipped, an optional
// sign, digits with an optional decimal point and exponent; 0 when there is no number.
double val(std::string_view t);

}  // namespace zarn
