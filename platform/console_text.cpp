#include "platform/console_text.h"

#include <cstdio>

namespace zarn::platform {

namespace {

bool continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// The length of the valid UTF-8 sequence at the start of s (2 to 4), or 0 when there is none.
// Overlong forms, surrogates and code points above U+10FFFF are not valid.
std::size_t sequence_length(std::string_view s) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = at(0);
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < n || at(1) < lo || at(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (!continuation(at(i))) return 0;
  return n;
}

void append_hex(std::string& out, unsigned char c) {
  static const char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 15];
}

}  // namespace

std::string escape_controls(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) append_hex(out, c);
      else out += static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t n = sequence_length(bytes.substr(i));
    if (n == 0) {
      append_hex(out, c);
      ++i;
      continue;
    }
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
    if (c == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) <= 0x9F) {
      append_hex(out, c);
      append_hex(out, static_cast<unsigned char>(bytes[i + 1]));
    } else {
      out.append(bytes, i, n);
    }
    i += n;
  }
  return out;
}

std::string error_message(std::string_view message) {
  return "zarn: " + escape_controls(message) + "\n";
}

void print_error(std::string_view message) { std::fputs(error_message(message).c_str(), stderr); }

}  // namespace zarn::platform
