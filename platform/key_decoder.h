// Turns the bytes a terminal sends into the key reports the modules read: one character, or
// NUL followed by the scan code of an extended key (the codes of the PC enhanced keyboard).
//
// Decoded forms: plain bytes and UTF-8 characters (mapped to their code page 437 codes); ESC-prefixed
// Alt (meta); the eighth-bit Meta of terminals that set bit 7 for Meta (where the bytes can only be
// Meta: a byte that is no valid UTF-8, and a Latin-1 character without a code page 437 code, as xterm
// sends Alt-3 as U+00B3); the CSI and SS3 sequences of xterm and its descendants with ;2..;8 modifiers, including
// the forms tmux sends; xterm modifyOtherKeys (CSI 27;m;c~) and tmux extended keys (CSI c;m u); rxvt
// ($ ^ @ suffixes, shifted function keys, and its meta8 Alt: the last byte of a sequence with bit 7
// set); the Linux console (ESC [ [ A..E); and the kitty keyboard
// protocol (CSI ... u with modifiers, event types, alternate keys and text), whose modifier-key
// presses and releases become modifier events instead of key reports.
//
// The decoder is pure: bytes go in with feed(), events come out of next(). A lone ESC (or any
// sequence cut short) stays pending until more bytes arrive or flush() says that none are coming; the
// caller decides when that is (a lone ESC is Esc when nothing follows within about 25 ms).
//
// Several modifiers at once follow the PC BIOS: Alt before Ctrl before Shift (Ctrl-Alt-F1 is
// Alt-F1).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "platform/keyboard.h"

namespace zarn::platform {

// Terminal families whose function-key sequences disagree (CSI 23~ is F11 to xterm, Shift-F1 to
// rxvt; the Linux console numbers its shifted function keys from CSI 25~).
namespace detail {
struct SequenceMods;  // the modifiers a sequence names
}  // namespace detail

enum class KeyFlavor { xterm, rxvt, linux_console };

// The flavor for a TERM value: rxvt* and Eterm* are rxvt, linux is the console, the rest xterm.
KeyFlavor flavor_for_term(std::string_view term);

// How a terminal's bytes are read.
struct KeySetting {
  KeySetting(KeyFlavor f = KeyFlavor::xterm, bool latin1 = false)  // NOLINT: a flavor alone
      : flavor(f), latin1_alt(latin1) {}
  KeyFlavor flavor;
  // Every Latin-1 character (U+0080-U+00FF: á, ä, ±) is Alt with the key of its low seven bits,
  // for a terminal that sends Alt by setting bit 7 where nothing can turn that off (xterm's
  // default behind tmux, which keeps ZARN's request for ESC from reaching xterm). Accented
  // letters then cannot be typed. Without it only the Latin-1 characters that no code page 437
  // glyph has are read so ("³" of Alt-3); "á" stays "á".
  bool latin1_alt;
};

// A Latin-1 character that may be Alt with a key sent with bit 7 set: the report of that Alt key,
// or nothing when its low seven bits name no key Alt is used with.
std::optional<Text> latin1_alt_key(char32_t ch);

struct KeyEvent {
  enum class Kind {
    key,                // a key report in `report`
    modifiers,          // the modifier state changed to `mods` (kitty protocol)
    kitty_flags,        // the answer to the kitty protocol query: the flags in force, in `value`
    device_attributes,  // the answer to the primary device attributes query
    mode_report,        // the answer to a private mode query: the mode in `value`, its `setting`
  };
  Kind kind = Kind::key;
  Text report;
  // The bytes the terminal sent for it (for a report of what came, as zarn --keys shows).
  std::string bytes;
  // For a key: the modifiers the terminal sent with it (known = false when the form carries none,
  // as with plain bytes and ESC-prefixed Alt). For a modifier event: the new state.
  Modifiers mods;
  int value = 0;
  // For a mode report: 0 the terminal does not know the mode, 1 set, 2 reset, 3 always set,
  // 4 always reset.
  int setting = 0;
  bool operator==(const KeyEvent&) const = default;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeySetting setting = {})
      : flavor_(setting.flavor), latin1_alt_(setting.latin1_alt) {}

  void feed(std::string_view bytes);
  // The next decoded event, or nothing when no complete one is held.
  std::optional<KeyEvent> next();
  // True when bytes are held that may be the start of a longer sequence.
  bool pending() const { return !buf_.empty(); }
  // No further bytes are coming soon: the held bytes are decoded as they stand (a lone ESC is Esc,
  // ESC followed by "[" or "O" is Alt with that key, a sequence cut short is dropped).
  void flush();

  // With the kitty protocol on, every key event also carries the modifier state, and changes of
  // it come out as modifier events; the state is then known (all released at first).
  void set_kitty_mode(bool on);
  // The modifier state as the kitty protocol last reported it.
  Modifiers modifiers() const { return state_; }

 private:
  enum class Parse { done, incomplete, invalid };
  Parse parse_one(bool at_end);
  Parse parse_escape(std::size_t& used, bool at_end);
  Parse parse_csi(std::size_t start, std::size_t& used, bool at_end, bool alt);
  Parse parse_ss3(std::size_t start, std::size_t& used, bool at_end, bool alt);
  Parse parse_utf8(std::size_t start, std::size_t& used, bool at_end, bool alt);
  void emit_byte(int byte, bool alt);
  void emit_key(Text report, Modifiers mods);
  using Mods = detail::SequenceMods;
  void kitty_event(long code, const Mods& m, int event_type, long shifted, char32_t text);
  void track_modifier_key(long code, int event_type, const Mods& m);
  void sync_from_field(const Mods& m);
  void set_state(const Modifiers& s);

  KeyFlavor flavor_;
  bool latin1_alt_;
  bool kitty_ = false;
  std::string buf_;
  std::deque<KeyEvent> out_;
  Modifiers state_;
  // Which side of each modifier the kitty protocol reported held: bit 0 left, bit 1 right.
  int shift_keys_ = 0, ctrl_keys_ = 0, alt_keys_ = 0;
};

// Key alternatives for keys that desktops commonly take for themselves, applied by the keyboard the
// modules use (switchable off):
//   Shift-F1 .. Shift-F10 act as Alt-F1 .. Alt-F10. The system gives the Shift-function keys no
//     meaning of its own, while desktops take Alt-F1, Alt-F2, Alt-F4, Alt-F7, Alt-F8, Alt-F9 and
//     Alt-F10 (window menu, run dialog, close, move, resize, minimise, maximise).
//   F12 acts as F10, which desktop terminals take for their menu bar.
// Ctrl-I and Tab, Ctrl-M and Return, Ctrl-[ and Esc are the same byte on a legacy terminal; where
// the terminal tells them apart (kitty protocol, modifyOtherKeys, tmux extended keys) the key comes
// with Modifiers{known, ctrl}, so that the editor can tell them apart; it picks its own
// alternatives for the rest.
// Returns the report a key stands for, or nothing when it has no alternative.
std::optional<Text> key_alternative(std::string_view report);

// The stand-ins the keyboard itself applies (see key_alternative()) for keys that terminals or
// desktops keep from ZARN: the key to press, the key it stands for, and where and why. The
// editor's own stand-ins are listed beside it (editor/key_stand_ins.h).
struct StandIn {
  const char* press;
  const char* stands_for;
  const char* where;
};
inline constexpr StandIn kStandIns[] = {
    {"Shift-F1 ... Shift-F10", "Alt-F1 ... Alt-F10", "everywhere: desktops take them"},
    {"F12", "F10 (help)", "everywhere: terminals take F10"},
};
// rxvt sends F11 and F12 as Shift-F1 and Shift-F2, and keeps F10 free: there F12 stands for
// nothing of its own, and F10 is the key for help.
inline constexpr StandIn kRxvtF12 = {"F12", "Alt-F2 (Shift-F2)",
                                     "rxvt: F12 is Shift-F2; F10 is free"};

// Whether F12 reaches ZARN as F12 (and so stands for F10) in a terminal of this flavor.
inline bool sends_f12(KeyFlavor flavor) { return flavor != KeyFlavor::rxvt; }

// A key report as decimal codes separated by commas: "13", "0,59".
std::string report_codes(std::string_view report);
// The held modifiers as words: "Ctrl+Shift", "none" when none is held.
std::string modifier_names(const Modifiers& m);

}  // namespace zarn::platform
