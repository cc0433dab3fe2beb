#include "platform/key_decoder.h"

#include <array>
#include <vector>

#include "platform/cp437.h"

namespace zarn::platform {

namespace detail {
struct SequenceMods {
  bool shift = false, alt = false, ctrl = false, caps = false;
  bool given = false;  // the sequence carried a modifier field
};
}  // namespace detail

namespace {

using Mods = detail::SequenceMods;

constexpr char kEsc = '\x1b';
constexpr std::size_t kMaxSequence = 64;  // a longer "sequence" is noise and is dropped

// The extended keys, in the order of the rows of kSpecialCodes.
enum Special {
  kNone = -1,
  kF1 = 0,  // kF1 + n for F(n+1), up to F12
  kHomeKey = 12,
  kUpKey,
  kPgUpKey,
  kLeftKey,
  kRightKey,
  kEndKey,
  kDownKey,
  kPgDnKey,
  kInsKey,
  kDelKey,
  kSpecialCount
};

// Scan codes of the PC enhanced keyboard: plain, with Shift, with Ctrl, with Alt.
constexpr std::array<std::array<int, 4>, kSpecialCount> kSpecialCodes = {{
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151},  // Home
    {72, 72, 141, 152},  // Up
    {73, 73, 132, 153},  // PgUp
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
    {79, 79, 117, 159},  // End
    {80, 80, 145, 160},  // Down
    {81, 81, 118, 161},  // PgDn
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
}};

// The modifier field of xterm and kitty sequences: 1 + bit set (1 Shift, 2 Alt, 4 Ctrl, 64 Caps Lock).
Mods mods_from_field(long field, bool given) {
  Mods m;
  m.given = given;
  long bits = field > 0 ? field - 1 : 0;
  m.shift = bits & 1;
  m.alt = bits & 2;
  m.ctrl = bits & 4;
  m.caps = bits & 64;
  return m;
}

Modifiers to_modifiers(const Mods& m) {
  if (!m.given) return {};
  return Modifiers{true, m.shift, m.ctrl, m.alt, m.caps};
}

Text special_report(Special k, const Mods& m) {
  const auto& row = kSpecialCodes[static_cast<std::size_t>(k)];
  int column = m.alt ? 3 : m.ctrl ? 2 : m.shift ? 1 : 0;
  return ext_key(row[static_cast<std::size_t>(column)]);
}

// Alt with a key of the main block: the scan code of that key (letters, digits, - and = as the
// system uses them; the punctuation keys as the enhanced keyboard gives them).
int alt_scan_code(char32_t base) {
  static constexpr std::string_view kRowQ = "qwertyuiop", kRowA = "asdfghjkl", kRowZ = "zxcvbnm";
  if (base >= 'A' && base <= 'Z') base = base - 'A' + 'a';
  if (base < 128) {
    char c = static_cast<char>(base);
    if (auto p = kRowQ.find(c); p != std::string_view::npos) return 16 + static_cast<int>(p);
    if (auto p = kRowA.find(c); p != std::string_view::npos) return 30 + static_cast<int>(p);
    if (auto p = kRowZ.find(c); p != std::string_view::npos) return 44 + static_cast<int>(p);
    if (c >= '1' && c <= '9') return 120 + (c - '1');
    switch (c) {
      case '0': return 129;
      case '-': return 130;
      case '=': return 131;
      case '[': return 26;
      case ']': return 27;
      case ';': return 39;
      case '\'': return 40;
      case '`': return 41;
      case '\\': return 43;
      case ',': return 51;
      case '.': return 52;
      case '/': return 53;
      default: break;
    }
  }
  return 0;
}

// A character code for a typed character: ASCII as itself, the rest through code page 437. The
// display glyphs of the control codes are not typed characters, so they give nothing.
int typed_code(char32_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<int>(ch);
  int code = cp437_code(ch);
  return code >= 128 ? code : -1;
}

// The report of a key of the main block. `base` is the key without Shift (a letter in lower case
// where known), `typed` the character it types with the modifiers in force (0 when unknown).
std::optional<Text> main_key_report(char32_t base, char32_t typed, const Mods& m) {
  switch (base) {
    case 9:  // Tab
      if (m.alt) return ext_key(165);
      if (m.ctrl) return ext_key(148);
      if (m.shift) return ext_key(scan::kShiftTab);
      return Text("\t");
    case 13:  // Return
      if (m.alt) return ext_key(28);
      if (m.ctrl) return Text("\n");
      return Text("\r");
    case 27:  // Esc
      if (m.alt) return ext_key(1);
      return Text("\x1b");
    case 8:
    case 127:  // Backspace
      if (m.alt) return ext_key(14);
      if (m.ctrl) return Text("\x7f");
      return Text("\b");
    default: break;
  }
  if (m.alt) {
    if (int s = alt_scan_code(base)) return ext_key(s);
  } else if (m.ctrl) {
    char32_t b = base >= 'A' && base <= 'Z' ? base - 'A' + 'a' : base;
    if (b >= 'a' && b <= 'z') return chr(static_cast<int>(b - 'a' + 1));
    switch (b) {
      case '@':
      case '2': return ext_key(3);
      case ' ': return Text(" ");
      case '[': return chr(27);
      case '\\': return chr(28);
      case ']': return chr(29);
      case '6':
      case '^': return chr(30);
      case '-':
      case '_': return chr(31);
      default: return std::nullopt;  // Ctrl with any other key gives nothing, as on the PC
    }
  }
  char32_t ch = typed ? typed : base;
  int code = typed_code(ch);
  if (code < 0) return std::nullopt;
  return chr(code);
}

// The character a key types when only its base key and the Shift and Caps Lock states are known.
char32_t apply_shift(char32_t base, const Mods& m) {
  if (base >= 'a' && base <= 'z' && m.shift != m.caps) return base - 'a' + 'A';
  return base;
}

struct Csi {
  char marker = 0;
  std::vector<std::vector<long>> params;  // ';' separated fields of ':' separated numbers
  std::string intermediates;
  char final_byte = 0;

  long at(std::size_t field, std::size_t sub = 0, long missing = -1) const {
    if (field >= params.size() || sub >= params[field].size()) return missing;
    return params[field][sub];
  }
};

// Parses the parameter bytes of a control sequence; -1 stands for an empty number.
void parse_params(std::string_view p, Csi& out) {
  out.params.assign(1, std::vector<long>(1, -1));
  for (char c : p) {
    if (c == ';') {
      out.params.emplace_back(1, -1);
    } else if (c == ':') {
      out.params.back().push_back(-1);
    } else if (c >= '0' && c <= '9') {
      long& v = out.params.back().back();
      if (v < 0) v = 0;
      if (v < 100000000) v = v * 10 + (c - '0');
    }
  }
}

// The key of a CSI number ~ sequence, with the Shift that rxvt and the Linux console fold into
// the numbers of their shifted function keys.
Special tilde_key(long n, KeyFlavor flavor, bool& shifted) {
  shifted = false;
  switch (n) {
    case 1:
    case 7: return kHomeKey;
    case 2: return kInsKey;
    case 3: return kDelKey;
    case 4:
    case 8: return kEndKey;
    case 5: return kPgUpKey;
    case 6: return kPgDnKey;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return static_cast<Special>(kF1 + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return static_cast<Special>(kF1 + 5 + (n - 17));
    default: break;
  }
  // F11 and up: the vt220 numbering 23 24 25 26 28 29 31 32 33 34.
  static constexpr std::array<long, 10> kHigh = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] != n) continue;
    int index = static_cast<int>(i);
    if (flavor == KeyFlavor::rxvt) {
      shifted = true;  // rxvt: Shift-F1 .. Shift-F10 (its F11 and F12 look the same)
      return static_cast<Special>(kF1 + index);
    }
    if (index < 2) return static_cast<Special>(kF1 + 10 + index);  // F11, F12
    shifted = true;
    if (flavor == KeyFlavor::linux_console) return static_cast<Special>(kF1 + index - 2);
    return static_cast<Special>(kF1 + index);  // F13.. as Shift-F3.. (vt220 layout)
  }
  return kNone;
}

Special letter_key(char final_byte) {
  switch (final_byte) {
    case 'A': return kUpKey;
    case 'B': return kDownKey;
    case 'C': return kRightKey;
    case 'D': return kLeftKey;
    case 'H': return kHomeKey;
    case 'F': return kEndKey;
    case 'P': return kF1;
    case 'Q': return static_cast<Special>(kF1 + 1);
    case 'R': return static_cast<Special>(kF1 + 2);
    case 'S': return static_cast<Special>(kF1 + 3);
    default: return kNone;
  }
}

// kitty's functional keys in the private use area that the system has a report for.
Special kitty_special(long code, char32_t& ch) {
  ch = 0;
  if (code >= 57399 && code <= 57408) {
    ch = static_cast<char32_t>('0' + (code - 57399));
    return kNone;
  }
  switch (code) {
    case 57409: ch = '.'; return kNone;
    case 57410: ch = '/'; return kNone;
    case 57411: ch = '*'; return kNone;
    case 57412: ch = '-'; return kNone;
    case 57413: ch = '+'; return kNone;
    case 57414: ch = 13; return kNone;
    case 57415: ch = '='; return kNone;
    case 57416: ch = ','; return kNone;
    case 57417: return kLeftKey;
    case 57418: return kRightKey;
    case 57419: return kUpKey;
    case 57420: return kDownKey;
    case 57421: return kPgUpKey;
    case 57422: return kPgDnKey;
    case 57423: return kHomeKey;
    case 57424: return kEndKey;
    case 57425: return kInsKey;
    case 57426: return kDelKey;
    default: return kNone;
  }
}

// rxvt's meta8 sends Alt with a key by setting bit 7 of the last byte of what the key sends: a
// byte with bit 7 whose low seven bits are a final byte (or rxvt's "$") ends a sequence with Alt.
bool meta_final(unsigned char b, bool dollar_too) {
  if (b < 0x80) return false;
  const int low = b & 0x7F;
  return (low >= 0x40 && low <= 0x7E) || (dollar_too && low == '$');
}

constexpr long kKittyCapsLock = 57358;
constexpr long kKittyLeftShift = 57441, kKittyLeftCtrl = 57442, kKittyLeftAlt = 57443;
constexpr long kKittyRightShift = 57447, kKittyRightCtrl = 57448, kKittyRightAlt = 57449;

}  // namespace

KeyFlavor flavor_for_term(std::string_view term) {
  if (term.starts_with("rxvt") || term.starts_with("Eterm")) return KeyFlavor::rxvt;
  if (term == "linux" || term.starts_with("linux-")) return KeyFlavor::linux_console;
  return KeyFlavor::xterm;
}

void KeyDecoder::feed(std::string_view bytes) { buf_.append(bytes); }

std::optional<KeyEvent> KeyDecoder::next() {
  while (out_.empty() && !buf_.empty()) {
    if (parse_one(false) == Parse::incomplete) break;
  }
  if (out_.empty()) return std::nullopt;
  KeyEvent e = std::move(out_.front());
  out_.pop_front();
  return e;
}

void KeyDecoder::flush() {
  while (!buf_.empty()) parse_one(true);
}

void KeyDecoder::emit_key(Text report, Modifiers mods) {
  KeyEvent e;
  e.report = std::move(report);
  e.mods = mods;
  out_.push_back(std::move(e));
}

void KeyDecoder::emit_byte(int b, bool alt) {
  Mods m;
  m.alt = alt;
  if (b == 0) {
    if (!alt) emit_key(ext_key(3), {});
    return;
  }
  if (b < 32 && b != 8 && b != 9 && b != 13 && b != 27) {
    // Ctrl with a letter or one of @ [ \ ] ^ _ ; with Alt the PC gives the Alt form of the letter.
    if (alt) {
      if (b <= 26) {
        if (auto r = main_key_report(static_cast<char32_t>('a' + b - 1), 0, m)) emit_key(*r, {});
      }
      return;
    }
    emit_key(chr(b), {});
    return;
  }
  if (auto r = main_key_report(static_cast<char32_t>(b), 0, m)) emit_key(*r, {});
}

KeyDecoder::Parse KeyDecoder::parse_one(bool at_end) {
  auto b = static_cast<unsigned char>(buf_[0]);
  const std::size_t first_new = out_.size();
  std::size_t used = 0;
  Parse r;
  if (b == 0x1b) {
    r = parse_escape(used, at_end);
  } else if (b >= 0x80) {
    r = parse_utf8(0, used, at_end, false);
  } else {
    emit_byte(b, false);
    used = 1;
    r = Parse::done;
  }
  if (r == Parse::incomplete) return r;
  if (r == Parse::invalid && used == 0) used = 1;
  for (std::size_t i = first_new; i < out_.size(); ++i) out_[i].bytes = buf_.substr(0, used);
  buf_.erase(0, used);
  return Parse::done;
}

KeyDecoder::Parse KeyDecoder::parse_escape(std::size_t& used, bool at_end) {
  if (buf_.size() < 2) {
    if (!at_end) return Parse::incomplete;
    emit_key(chr(27), {});
    used = 1;
    return Parse::done;
  }
  auto c = static_cast<unsigned char>(buf_[1]);
  if (c == '[') return parse_csi(2, used, at_end, false);
  if (c == 'O') return parse_ss3(2, used, at_end, false);
  if (c == 0x1b) {
    // ESC ESC [ or ESC ESC O: Alt with a key sent as a sequence (rxvt). Otherwise the first ESC is
    // Esc on its own: two Esc presses read together must stay two.
    if (buf_.size() < 3) {
      if (!at_end) return Parse::incomplete;
    } else if (buf_[2] == '[') {
      return parse_csi(3, used, at_end, true);
    } else if (buf_[2] == 'O') {
      return parse_ss3(3, used, at_end, true);
    }
    emit_key(chr(27), {});
    used = 1;
    return Parse::done;
  }
  if (c >= 0x80) return parse_utf8(1, used, at_end, true);
  emit_byte(c, true);
  used = 2;
  return Parse::done;
}

KeyDecoder::Parse KeyDecoder::parse_utf8(std::size_t start, std::size_t& used, bool at_end,
                                         bool alt) {
  auto lead = static_cast<unsigned char>(buf_[start]);
  // A byte that starts no valid UTF-8 character can only be a key with Meta setting bit 7 (xterm
  // without UTF-8, rxvt's meta8): Alt with the key of the low seven bits. The bytes after it are
  // read again on their own.
  auto eighth_bit_meta = [&] {
    emit_byte(lead & 0x7F, true);
    used = start + 1;
    return Parse::done;
  };
  std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (len == 0 || lead > 0xF4 || lead == 0xC0 || lead == 0xC1) return eighth_bit_meta();
  char32_t cp = lead & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    if (start + i >= buf_.size()) {
      if (!at_end) return Parse::incomplete;
      return eighth_bit_meta();
    }
    auto cont = static_cast<unsigned char>(buf_[start + i]);
    if ((cont & 0xC0) != 0x80) return eighth_bit_meta();
    cp = (cp << 6) | (cont & 0x3F);
  }
  used = start + len;
  // The same Meta form encoded as UTF-8 (xterm in a UTF-8 locale sends Alt-3 as U+00B3): taken as
  // Meta only where the character cannot be typed, that is a C1 control or a Latin-1 character
  // that has no code page 437 code. Alt-D (U+00E4) stays the typed "ä", unless the setting
  // says that every Latin-1 character is Meta.
  if (cp >= 0x80 && cp <= 0xFF && (latin1_alt_ || typed_code(cp) < 0)) {
    emit_byte(static_cast<int>(cp & 0x7F), true);
    return Parse::done;
  }
  Mods m;
  m.alt = alt;
  if (auto r = main_key_report(cp, cp, m)) emit_key(*r, {});
  return Parse::done;
}

KeyDecoder::Parse KeyDecoder::parse_ss3(std::size_t start, std::size_t& used, bool at_end,
                                        bool alt) {
  // SS3 [modifier digits] final: cursor and F1-F4 keys in application mode, rxvt's Ctrl-arrows.
  std::size_t i = start;
  long field = -1;
  while (i < buf_.size() && buf_[i] >= '0' && buf_[i] <= '9') {
    field = (field < 0 ? 0 : field * 10) + (buf_[i] - '0');
    if (++i - start > 4) break;
  }
  if (i >= buf_.size()) {
    if (!at_end) return Parse::incomplete;
    if (i == start) {  // ESC O and nothing more: Alt-O
      Mods m;
      m.alt = true;
      if (auto r = main_key_report('o', 0, m)) emit_key(*r, {});
      used = i;
      return Parse::done;
    }
    used = i;
    return Parse::invalid;
  }
  char f = buf_[i];
  used = i + 1;
  if (meta_final(static_cast<unsigned char>(f), false)) {
    f = static_cast<char>(f & 0x7F);
    alt = true;
  }
  Mods m = mods_from_field(field, field > 1);
  m.alt = m.alt || alt;
  if (Special k = letter_key(f); k != kNone) {
    emit_key(special_report(k, m), to_modifiers(m));
    return Parse::done;
  }
  if (f >= 'a' && f <= 'd') {  // Ctrl with the arrows, in the order up, down, right, left
    static constexpr Special kCtrlArrows[] = {kUpKey, kDownKey, kRightKey, kLeftKey};
    m.ctrl = true;
    emit_key(special_report(kCtrlArrows[f - 'a'], m), {});
    return Parse::done;
  }
  if (f == 'M') {  // keypad Enter
    emit_key(chr(13), {});
    return Parse::done;
  }
  // The application keypad: p..y are 0..9, then * + , - . / and =.
  static constexpr std::string_view kPadFinals = "pqrstuvwxyjklmnoX";
  static constexpr std::string_view kPadChars = "0123456789*+,-./=";
  if (auto p = kPadFinals.find(f); p != std::string_view::npos) {
    if (auto r = main_key_report(static_cast<unsigned char>(kPadChars[p]), 0, m)) emit_key(*r, {});
    return Parse::done;
  }
  if (static_cast<unsigned char>(f) < 0x20 || static_cast<unsigned char>(f) >= 0x7F) {
    used = i;  // not a sequence after all: leave the byte for the next parse
    return Parse::invalid;
  }
  return Parse::done;
}

KeyDecoder::Parse KeyDecoder::parse_csi(std::size_t start, std::size_t& used, bool at_end,
                                        bool alt) {
  std::size_t i = start;
  if (i >= buf_.size()) {
    if (!at_end) return Parse::incomplete;
    // ESC [ and nothing more: Alt-[
    Mods m;
    m.alt = true;
    if (auto r = main_key_report('[', 0, m)) emit_key(*r, {});
    used = i;
    return Parse::done;
  }
  // The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
  if (buf_[i] == '[') {
    if (i + 1 >= buf_.size()) {
      if (!at_end) return Parse::incomplete;
      used = buf_.size();
      return Parse::invalid;
    }
    char f = buf_[i + 1];
    used = i + 2;
    if (f >= 'A' && f <= 'E') {
      Mods m;
      m.alt = alt;
      emit_key(special_report(static_cast<Special>(kF1 + (f - 'A')), m), {});
    }
    return Parse::done;
  }
  Csi csi;
  if (buf_[i] >= 0x3C && buf_[i] <= 0x3F) csi.marker = buf_[i++];
  std::size_t params_start = i;
  while (i < buf_.size() && buf_[i] >= 0x30 && buf_[i] <= 0x3B) ++i;
  std::size_t params_end = i;
  while (i < buf_.size() && buf_[i] >= 0x20 && buf_[i] <= 0x2F) csi.intermediates += buf_[i++];
  // rxvt ends its Shift forms with "$", which is otherwise an intermediate byte.
  bool rxvt_dollar =
      csi.intermediates == "$" && (i < buf_.size() ? !(buf_[i] >= 0x40 && buf_[i] <= 0x7E)
                                                   : at_end || flavor_ == KeyFlavor::rxvt);
  if (i >= buf_.size() && !rxvt_dollar) {
    if (i - start > kMaxSequence) {
      used = i;
      return Parse::invalid;
    }
    if (!at_end) return Parse::incomplete;
    used = i;
    return Parse::invalid;
  }
  if (rxvt_dollar) {
    csi.intermediates.clear();
    csi.final_byte = '$';
    used = i;
  } else {
    auto f = static_cast<unsigned char>(buf_[i]);
    const bool meta = meta_final(f, csi.intermediates.empty());
    if (meta) {
      f &= 0x7F;
      alt = true;
    }
    if ((f < 0x40 || f > 0x7E) && !(meta && f == '$')) {
      used = i;  // broken off by another byte: drop what came so far, keep that byte
      return Parse::invalid;
    }
    csi.final_byte = static_cast<char>(f);
    used = i + 1;
  }
  parse_params(std::string_view(buf_).substr(params_start, params_end - params_start), csi);

  if (csi.marker == '?') {
    KeyEvent e;
    if (csi.final_byte == 'u' && csi.intermediates.empty()) {
      e.kind = KeyEvent::Kind::kitty_flags;
      e.value = static_cast<int>(std::max(0L, csi.at(0)));
      out_.push_back(e);
    } else if (csi.final_byte == 'c' && csi.intermediates.empty()) {
      e.kind = KeyEvent::Kind::device_attributes;
      e.value = static_cast<int>(std::max(0L, csi.at(0)));
      out_.push_back(e);
    } else if (csi.final_byte == 'y' && csi.intermediates == "$" && csi.at(0) >= 0) {
      e.kind = KeyEvent::Kind::mode_report;
      e.value = static_cast<int>(csi.at(0));
      e.setting = static_cast<int>(std::max(0L, csi.at(1)));
      out_.push_back(e);
    }
    return Parse::done;
  }
  if (csi.marker != 0 || !csi.intermediates.empty())
    return Parse::done;  // replies we never asked for

  long first = csi.at(0);
  long mod_field = csi.at(1);
  long event_type = csi.at(1, 1, 1);
  // Under the kitty protocol a key without a modifier field is a key without modifiers.
  Mods m = mods_from_field(mod_field, mod_field >= 1 || kitty_);
  m.alt = m.alt || alt;
  if (event_type < 1 || event_type > 3) event_type = 1;

  switch (csi.final_byte) {
    case 'u': {
      if (first < 0) return Parse::done;
      char32_t text = 0;
      if (long t = csi.at(2); t > 0 && csi.at(2, 1) < 0) text = static_cast<char32_t>(t);
      kitty_event(first, m, static_cast<int>(event_type), csi.at(0, 1), text);
      return Parse::done;
    }
    case '~':
    case '^':
    case '@':
    case '$': {
      if (first == 27 && csi.final_byte == '~') {
        // xterm modifyOtherKeys: CSI 27 ; modifiers ; character ~
        long code = csi.at(2);
        if (code <= 0) return Parse::done;
        auto c = static_cast<char32_t>(code);
        if (auto r = main_key_report(c, m.shift ? apply_shift(c, m) : c, m))
          emit_key(*r, to_modifiers(m));
        return Parse::done;
      }
      if (event_type == 3) {
        sync_from_field(m);
        return Parse::done;
      }
      bool shifted = false;
      Special k = tilde_key(first, flavor_, shifted);
      if (k == kNone) return Parse::done;
      if (shifted) m.shift = true;
      if (csi.final_byte == '^') m.ctrl = true;
      if (csi.final_byte == '@') m.ctrl = m.shift = true;
      if (csi.final_byte == '$') m.shift = true;
      sync_from_field(m);
      emit_key(special_report(k, m), to_modifiers(m));
      return Parse::done;
    }
    case 'Z': {
      if (event_type == 3) return Parse::done;
      emit_key(ext_key(scan::kShiftTab), to_modifiers(m));
      return Parse::done;
    }
    case 'a':
    case 'b':
    case 'c':
    case 'd': {
      // rxvt: Shift with an arrow (the PC gives the plain arrow).
      static constexpr std::array<Special, 4> kArrows = {kUpKey, kDownKey, kRightKey, kLeftKey};
      m.shift = true;
      emit_key(special_report(kArrows[static_cast<std::size_t>(csi.final_byte - 'a')], m), {});
      return Parse::done;
    }
    default: break;
  }
  Special k = letter_key(csi.final_byte);
  if (k == kNone) return Parse::done;                          // mouse, focus and other reports
  if (csi.final_byte == 'R' && first > 1) return Parse::done;  // a cursor position report
  if (event_type == 3) {
    sync_from_field(m);
    return Parse::done;
  }
  sync_from_field(m);
  emit_key(special_report(k, m), to_modifiers(m));
  return Parse::done;
}

void KeyDecoder::set_kitty_mode(bool on) {
  kitty_ = on;
  if (on && !state_.known) state_ = Modifiers{true};
}

void KeyDecoder::set_state(const Modifiers& s) {
  if (s == state_) return;
  state_ = s;
  KeyEvent e;
  e.kind = KeyEvent::Kind::modifiers;
  e.mods = s;
  out_.push_back(e);
}

void KeyDecoder::sync_from_field(const Mods& m) {
  if (!kitty_ || !m.given) return;
  auto side = [](int& keys, bool held) {
    if (!held) keys = 0;
    else if (keys == 0) keys = 1;
  };
  side(shift_keys_, m.shift);
  side(ctrl_keys_, m.ctrl);
  side(alt_keys_, m.alt);
  set_state(Modifiers{true, m.shift, m.ctrl, m.alt, m.caps});
}

void KeyDecoder::track_modifier_key(long code, int event_type, const Mods& m) {
  Modifiers s{true, m.shift, m.ctrl, m.alt, m.caps};
  int* keys = nullptr;
  int side = 1;
  switch (code) {
    case kKittyRightShift: side = 2; [[fallthrough]];
    case kKittyLeftShift: keys = &shift_keys_; break;
    case kKittyRightCtrl: side = 2; [[fallthrough]];
    case kKittyLeftCtrl: keys = &ctrl_keys_; break;
    case kKittyRightAlt: side = 2; [[fallthrough]];
    case kKittyLeftAlt: keys = &alt_keys_; break;
    default: break;
  }
  // The field is trusted for the other modifiers; for the key's own modifier terminals differ on
  // whether a press already counts it, so the presses and releases of each side decide.
  auto follow = [](int& k, bool held) {
    if (!held) k = 0;
    else if (k == 0) k = 1;
  };
  if (keys != &shift_keys_) follow(shift_keys_, m.shift);
  if (keys != &ctrl_keys_) follow(ctrl_keys_, m.ctrl);
  if (keys != &alt_keys_) follow(alt_keys_, m.alt);
  if (keys) {
    if (event_type == 3) *keys &= ~side;
    else *keys |= side;
  }
  s.shift = shift_keys_ != 0;
  s.ctrl = ctrl_keys_ != 0;
  s.alt = alt_keys_ != 0;
  if (code == kKittyCapsLock && event_type == 1 && m.caps == state_.caps_lock) {
    s.caps_lock = !state_.caps_lock;  // this terminal reports the state before the press
  }
  set_state(s);
}

void KeyDecoder::kitty_event(long code, const Mods& m, int event_type, long shifted,
                             char32_t text) {
  if ((code >= kKittyLeftShift && code <= 57454) || (code >= kKittyCapsLock && code <= 57360)) {
    track_modifier_key(code, event_type, m);
    return;
  }
  sync_from_field(m);
  if (event_type == 3) return;  // releases are not key reports
  char32_t pad = 0;
  Special k = kitty_special(code, pad);
  if (k != kNone) {
    emit_key(special_report(k, m), to_modifiers(m));
    return;
  }
  if (pad == 0 && code >= 57344 && code <= 63743) return;  // other functional keys
  char32_t base = pad ? pad : static_cast<char32_t>(code);
  char32_t typed;
  if (text && !m.ctrl && !m.alt) typed = text;
  else if (m.shift && shifted > 0) typed = static_cast<char32_t>(shifted);
  else typed = apply_shift(base, m);
  if (auto r = main_key_report(base, typed, m)) emit_key(*r, to_modifiers(m));
}

std::optional<Text> latin1_alt_key(char32_t ch) {
  if (ch < 0xA0 || ch > 0xFF) return std::nullopt;
  const char32_t low = ch & 0x7F;
  if (!alt_scan_code(low)) return std::nullopt;
  Mods m;
  m.alt = true;
  return main_key_report(low, 0, m);
}

std::optional<Text> key_alternative(std::string_view report) {
  if (report.size() != 2 || report[0] != '\0') return std::nullopt;
  int s = static_cast<unsigned char>(report[1]);
  if (s >= scan::kShiftF1 && s < scan::kShiftF1 + 10)
    return ext_key(scan::kAltF1 + (s - scan::kShiftF1));
  if (s == 134) return ext_key(scan::kF1 + 9);  // F12 as F10
  return std::nullopt;
}

std::string report_codes(std::string_view report) {
  std::string s;
  for (char c : report) {
    if (!s.empty()) s += ',';
    s += std::to_string(static_cast<unsigned char>(c));
  }
  return s;
}

std::string modifier_names(const Modifiers& m) {
  std::string s;
  auto add = [&s](bool on, const char* name) {
    if (!on) return;
    if (!s.empty()) s += '+';
    s += name;
  };
  add(m.ctrl, "Ctrl");
  add(m.alt, "Alt");
  add(m.shift, "Shift");
  add(m.caps_lock, "CapsLock");
  return s.empty() ? "none" : s;
}

}  // namespace zarn::platform
