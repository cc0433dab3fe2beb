#include "platform/host_text.h"

#include <cctype>

#include "platform/cp437.h"

namespace zarn::platform {

namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;
constexpr char32_t kByteOrderMark = 0xFEFF;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point of the well-formed UTF-8 sequence at s[i] (moving i past it), or kNoCharacter
// (moving i one byte on) when there is none: overlong forms, surrogates and code points past
// U+10FFFF are not well formed.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = at(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  char32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    cp = c & 0x0F;
    // E0 80 80 would spell 0 in three bytes; from A0 up the value is at least 0x800. ED A0 80
    // would be 0xD800, the first surrogate.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    ++i;
    return kNoCharacter;
  }
  if (i + static_cast<std::size_t>(extra) >= s.size()) {  // the sequence is cut short
    ++i;
    return kNoCharacter;
  }
  const unsigned char second = at(i + 1);
  if (second < lo || second > hi) {
    // Moving on by one byte keeps good characters after a broken lead: E2 41 42 gives no
    // character, then "A" and "B".
    ++i;
    return kNoCharacter;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = at(i + static_cast<std::size_t>(k));
    if (!continuation(b)) {
      ++i;
      return kNoCharacter;
    }
    // For C3 A9, 0x03 shifted left by 6 and joined with 0x29 gives 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  i += 1 + static_cast<std::size_t>(extra);
  return cp;
}

bool cut_after(int c) {
  return c == ' ' || c == ':' || c == ';' || c == ',' || c == '.' || c == '?' || c == '!';
}

}  // namespace

std::optional<TextEncoding> text_encoding_named(std::string_view name) {
  Text n;
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (n == "cp437") return TextEncoding::Cp437;
  if (n == "utf-8" || n == "utf8") return TextEncoding::Utf8;
  return std::nullopt;
}

std::string encode_line(std::string_view line, TextEncoding enc) {
  if (enc == TextEncoding::Cp437) return std::string(line);
  std::string out;
  out.reserve(line.size() + line.size() / 2);
  for (char ch : line) {
    const int c = static_cast<unsigned char>(ch);
    if (c == '\t' || (c >= ' ' && c < 127)) {
      out += ch;
    } else {
      out += utf8(cp437_glyph(c));  // NUL's glyph is the blank
    }
  }
  return out;
}

// ---- lines ----

void LineSplitter::end_line(std::string_view end) {
  lines_.push_back({std::move(line_), Text(end)});
  line_.clear();
}

void LineSplitter::take(char ch) {
  if (after_cr_) {
    after_cr_ = false;
    if (ch == '\n') {  // CR LF: the line ended at the CR
      lines_.back().end += ch;
      return;
    }
  }
  switch (ch) {
    case '\r':
      end_line("\r");
      after_cr_ = true;
      break;
    case '\n': end_line("\n"); break;
    default: line_ += ch; break;
  }
}

void LineSplitter::feed(std::string_view bytes) {
  if (ended_) return;
  for (char ch : bytes) {
    if (ch == kEndOfText) {
      ++end_marks_;
      continue;
    }
    // Something follows the Ctrl-Z characters seen: they are text.
    for (; end_marks_ > 0; --end_marks_) take(static_cast<char>(kEndOfText));
    take(ch);
  }
}

void LineSplitter::finish() {
  if (ended_) return;
  if (!line_.empty()) end_line("");
  ended_ = true;
}

std::optional<EndedLine> LineSplitter::next_ended() {
  // A line that ended at a CR is whole only once the next byte shows whether an LF belongs to it.
  if (lines_.empty() || (lines_.size() == 1 && after_cr_ && !ended_)) return std::nullopt;
  EndedLine line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

std::optional<Text> LineSplitter::next() {
  std::optional<EndedLine> line = next_ended();
  if (!line) return std::nullopt;
  return std::move(line->text);
}

// ---- encodings ----

void EncodingSniffer::feed(std::string_view line) {
  if (!valid_) return;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t at = i;
    if (next_code_point(line, i) == kNoCharacter) {
      valid_ = false;
      return;
    }
    if (i - at > 1) multibyte_ = true;
  }
}

DecodedLine decode_line(std::string_view bytes, TextEncoding enc, bool first) {
  DecodedLine d;
  d.text.reserve(bytes.size());
  if (enc == TextEncoding::Cp437) {
    for (char ch : bytes) d.text += ch == '\0' ? ' ' : ch;
    return d;
  }
  std::size_t i = 0;
  if (first && bytes.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < bytes.size()) {
    const char32_t cp = next_code_point(bytes, i);
    int code = -1;
    if (cp == 0) {
      code = ' ';
    } else if (cp < 0x80) {
      code = static_cast<int>(cp);  // ASCII, its control characters included
    } else if (cp != kNoCharacter && cp != kByteOrderMark) {
      code = cp437_code(cp);
    }
    if (code < 0) {
      // Taken before the "?" is appended, so it is that character's own index: bytes 61 FF 62 give
      // "a?b" and position 1.
      d.replaced.push_back(d.text.size());
      code = '?';
    }
    d.text += static_cast<char>(code);
  }
  return d;
}

std::size_t line_cut(std::string_view line) {
  if (line.size() <= kScreenLine) return line.size();
  // Index 80 is character 81; the blank is not dropped but begins the rest.
  if (line[kScreenLine] == ' ') return kScreenLine;
  // n is a length that includes the break character: if a line of 90 has its last break within the
  // row at index 59, the result is 60 and 30 characters are left. It is never 0 here, so repeated
  // cutting comes to an end.
  for (std::size_t n = kScreenLine; n > 0; --n)
    if (cut_after(static_cast<unsigned char>(line[n - 1]))) return n;
  return kScreenLine;
}

}  // namespace zarn::platform
