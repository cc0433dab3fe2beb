/*
 * Maps the 1-based positions of byte texts onto std::string offsets and converts numbers to and
 * from text. Positions below 1 are checked before the cast to an unsigned offset, which would turn
 * them into huge ones. Writes go through set_byte or put, which grow a short text first, and reads
 * past the end give an empty text.
 */
#include "base/bytes.h"

#include <cstdlib>

namespace zarn {

void set_byte(Text& t, int pos, int value) {
  if (pos < 1) return;
  if (t.size() < static_cast<std::size_t>(pos)) t.resize(static_cast<std::size_t>(pos), '\0');
  t[static_cast<std::size_t>(pos - 1)] = static_cast<char>(value & 0xFF);
}

void set_int(Text& t, int pos, int v) {
  set_byte(t, pos, v & 0xFF);
  set_byte(t, pos + 1, (v >> 8) & 0xFF);
}

void set_int_hi(Text& t, int pos, int v) {
  set_byte(t, pos, (v >> 8) & 0xFF);
  set_byte(t, pos + 1, v & 0xFF);
}

void put(Text& t, int pos, std::string_view s) {
  if (pos < 1 || s.empty()) return;
  std::size_t end = static_cast<std::size_t>(pos - 1) + s.size();
  if (t.size() < end) t.resize(end, '\0');
  t.replace(static_cast<std::size_t>(pos - 1), s.size(), s);
}

Text mid(std::string_view t, int pos, int len) {
  // A negative len must stop here: cast to std::size_t it would be huge, and substr would return
  // the whole rest of the text.
  if (pos < 1 || len <= 0 || static_cast<std::size_t>(pos) > t.size()) return {};
  return Text(t.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len)));
}

Text mid(std::string_view t, int pos) {
  if (pos < 1 || static_cast<std::size_t>(pos) > t.size()) return {};
  return Text(t.substr(static_cast<std::size_t>(pos - 1)));
}

Text pad(std::string_view t, std::size_t len, char fill) {
  Text r(t.substr(0, len));
  r.resize(len, fill);
  return r;
}

Text trimmed(std::string_view t) {
  auto nul = t.find('\0');
  // Blanks before the NUL stay, since this return skips the blank stripping below.
  if (nul != std::string_view::npos) return Text(t.substr(0, nul));
  auto last = t.find_last_not_of(' ');
  return last == std::string_view::npos ? Text() : Text(t.substr(0, last + 1));
}

std::string_view without_trailing_blanks(std::string_view t) {
  const auto last = t.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : t.substr(0, last + 1);
}

Text right_aligned(int v, std::size_t width) {
  Text t = std::to_string(v);
  return t.size() >= width ? t : Text(width - t.size(), ' ') + t;
}

Text number_text(long v) {
  Text digits = std::to_string(v < 0 ? -v : v);
  return (v < 0 ? "-" : " ") + digits + " ";
}

double val(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  Text s;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) s += t[i++];
  bool digits = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    s += t[i++];
    digits = true;
  }
  if (i < t.size() && t[i] == '.') {
    s += t[i++];
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      s += t[i++];
      digits = true;
    }
  }
  if (!digits) return 0.0;
  // The exponent is collected apart and joined only if it has digits, so "12E" reads as 12. A D is
  // rewritten as e, which strtod understands: "1.5D2" becomes "1.5e2", that is 150.
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    Text e = "e";
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) e += t[j++];
    bool edigits = false;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') {
      e += t[j++];
      edigits = true;
    }
    if (edigits) s += e;
  }
  return std::strtod(s.c_str(), nullptr);
}

}  // namespace zarn
