#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarn::platform {
namespace {

// Events as short texts: "0,59" for a key, "0,94 [Ctrl]" when the key came with modifiers,
// "mods Ctrl+Shift" for a modifier change, "kitty 1" and "da" for the terminal's answers.
std::string describe(const KeyEvent& e) {
  switch (e.kind) {
    case KeyEvent::Kind::key:
      return report_codes(e.report) + (e.mods.known ? " [" + modifier_names(e.mods) + "]" : "");
    case KeyEvent::Kind::modifiers: return "mods " + modifier_names(e.mods);
    case KeyEvent::Kind::kitty_flags: return "kitty " + std::to_string(e.value);
    case KeyEvent::Kind::device_attributes: return "da";
    case KeyEvent::Kind::mode_report:
      return "mode " + std::to_string(e.value) + "=" + std::to_string(e.setting);
  }
  return "?";
}

std::vector<std::string> drain(KeyDecoder& d) {
  std::vector<std::string> out;
  while (auto e = d.next()) out.push_back(describe(*e));
  return out;
}

// Everything the bytes decode to once no more bytes are coming.
std::vector<std::string> decode(std::string_view bytes, KeySetting setting = {},
                                bool kitty = false) {
  KeyDecoder d(setting);
  d.set_kitty_mode(kitty);
  d.feed(bytes);
  auto out = drain(d);
  d.flush();
  for (auto& s : drain(d)) out.push_back(s);
  return out;
}

using List = std::vector<std::string>;

struct Case {
  const char* bytes;
  List expected;
};

void check(const std::vector<Case>& cases, KeySetting setting = {}, bool kitty = false) {
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes, setting, kitty), c.expected)
        << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, PlainBytes) {
  check({
      {"a", {"97"}},
      {"\r", {"13"}},
      {"\t", {"9"}},
      {"\x7f", {"8"}},  // the terminal's DEL is Backspace
      {"\b", {"8"}},
      {"\x01", {"1"}},
      {"\x1a", {"26"}},
      {"\x03", {"3"}},
      {"ab", {"97", "98"}},
      {"\xc3\xa9", {"130"}},      // é typed as UTF-8 is its code page 437 code
      {"\xe2\x96\x91", {"176"}},  // a shade glyph
      {"\xe2\x98\xba", {}},       // the glyph of code 1 is not a typed character
      {"\xe2\x82\xac", {}},       // € has no code
      {"\x80", {}},               // a stray byte: Meta with NUL, no key
  });
  std::string nul(1, '\0');
  EXPECT_EQ(decode(nul), List{"0,3"});
}

TEST(KeyDecoder, XtermFunctionAndCursorKeys) {
  check({
      {"\x1bOP", {"0,59"}},
      {"\x1bOQ", {"0,60"}},
      {"\x1bOR", {"0,61"}},
      {"\x1bOS", {"0,62"}},
      {"\x1b[15~", {"0,63"}},
      {"\x1b[17~", {"0,64"}},
      {"\x1b[18~", {"0,65"}},
      {"\x1b[19~", {"0,66"}},
      {"\x1b[20~", {"0,67"}},
      {"\x1b[21~", {"0,68"}},
      {"\x1b[23~", {"0,133"}},
      {"\x1b[24~", {"0,134"}},
      {"\x1b[1;2P", {"0,84 [Shift]"}},
      {"\x1b[1;5P", {"0,94 [Ctrl]"}},
      {"\x1b[1;3P", {"0,104 [Alt]"}},
      {"\x1b[1;3R", {"0,106 [Alt]"}},
      {"\x1b[21;2~", {"0,93 [Shift]"}},
      {"\x1b[21;5~", {"0,103 [Ctrl]"}},
      {"\x1b[21;3~", {"0,113 [Alt]"}},
      {"\x1b[15;7~", {"0,108 [Ctrl+Alt]"}},  // Alt before Ctrl
      {"\x1b[A", {"0,72"}},
      {"\x1b[B", {"0,80"}},
      {"\x1b[C", {"0,77"}},
      {"\x1b[D", {"0,75"}},
      {"\x1bOA", {"0,72"}},
      {"\x1bOD", {"0,75"}},
      {"\x1b[H", {"0,71"}},
      {"\x1b[F", {"0,79"}},
      {"\x1bOH", {"0,71"}},
      {"\x1bOF", {"0,79"}},
      {"\x1b[1~", {"0,71"}},
      {"\x1b[4~", {"0,79"}},
      {"\x1b[2~", {"0,82"}},
      {"\x1b[3~", {"0,83"}},
      {"\x1b[5~", {"0,73"}},
      {"\x1b[6~", {"0,81"}},
      {"\x1b[1;5D", {"0,115 [Ctrl]"}},
      {"\x1b[1;5C", {"0,116 [Ctrl]"}},
      {"\x1b[1;5F", {"0,117 [Ctrl]"}},
      {"\x1b[6;5~", {"0,118 [Ctrl]"}},
      {"\x1b[1;5H", {"0,119 [Ctrl]"}},
      {"\x1b[5;5~", {"0,132 [Ctrl]"}},
      {"\x1b[1;2A", {"0,72 [Shift]"}},  // Shift with an arrow is the arrow, as on the PC
      {"\x1b[Z", {"0,15"}},
  });
}

TEST(KeyDecoder, EscPrefixedAltAndPlainEsc) {
  check({
      {"\x1bq", {"0,16"}},
      {"\x1bp", {"0,25"}},
      {"\x1b"
       "a",
       {"0,30"}},
      {"\x1bl", {"0,38"}},
      {"\x1bz", {"0,44"}},
      {"\x1bm", {"0,50"}},
      {"\x1b"
       "A",
       {"0,30"}},  // Alt-Shift-A is Alt-A
      {"\x1b"
       "1",
       {"0,120"}},
      {"\x1b"
       "9",
       {"0,128"}},
      {"\x1b"
       "0",
       {"0,129"}},
      {"\x1b-", {"0,130"}},
      {"\x1b=", {"0,131"}},
      {"\x1b\x7f", {"0,14"}},  // Alt-Backspace
      {"\x1b\r", {"0,28"}},
      {"\x1b", {"27"}},
      {"\x1b\x1b", {"27", "27"}},  // two Esc presses read together stay two
      {"\x1b[", {"0,26"}},         // Alt-[ once nothing follows
      {"\x1bO", {"0,24"}},         // Alt-O
      {"\x1b\x1b[A", {"0,152"}},   // rxvt's Alt-Up
      {"\x1b\xc3\xa9", {"130"}},   // Alt with a character the PC has no Alt code for: the character
  });
}

// Terminals that set bit 7 for Meta: as a raw byte (no UTF-8) and as the Latin-1 character xterm
// encodes in UTF-8. Characters that can be typed stay characters.
TEST(KeyDecoder, EighthBitMeta) {
  check({
      {"\xe4", {"0,32"}},          // Alt-D as a raw byte
      {"\xb3", {"0,122"}},         // Alt-3
      {"\xbd", {"0,131"}},         // Alt-=
      {"\xad", {"0,130"}},         // Alt-minus
      {"\xe4x", {"0,32", "120"}},  // a lead byte that no continuation follows
      {"\xe4\xb3"
       "a",
       {"0,32", "0,122", "97"}},
      {"\x84", {"0,32"}},       // Ctrl-Alt-D: Meta with Ctrl-D
      {"\xc2\xb3", {"0,122"}},  // U+00B3 has no code page 437 code: Alt-3
      {"\xc2\xb9", {"0,128"}},  // U+00B9: Alt-9
      {"\xc2\x84", {"0,32"}},   // the C1 control U+0084: Ctrl-Alt-D
      {"\xc3\xa4", {"132"}},    // ä can be typed: it stays ä, as does ½
      {"\xc2\xbd", {"171"}},
      {"\x1b\xc2\xb3", {"0,122"}},  // ESC and the Meta form together are still Alt-3
  });
}

// With the Latin-1 setting every Latin-1 character is Alt with the key of its low seven bits (a
// terminal that sends Alt so where nothing turns it off); other characters stay as they are.
TEST(KeyDecoder, Latin1CharactersAsAltKeys) {
  check(
      {
          {"\xc3\xa1", {"0,30"}},     // á: Alt-A
          {"\xc3\xa4", {"0,32"}},     // ä: Alt-D
          {"\xc2\xb1", {"0,120"}},    // ±: Alt-1
          {"\xc2\xbd", {"0,131"}},    // ½: Alt-=
          {"\xc3\x81", {"0,30"}},     // Á: Alt-Shift-A is Alt-A
          {"\xe2\x94\x80", {"196"}},  // a box line is no Latin-1 character
          {"a", {"97"}},
      },
      KeySetting(KeyFlavor::xterm, true));
  EXPECT_EQ(latin1_alt_key(U'\u00e1'), ext_key(30));
  EXPECT_EQ(latin1_alt_key(U'\u00a0'), std::nullopt);  // a no-break space: Alt with a blank
  EXPECT_EQ(latin1_alt_key(U'a'), std::nullopt);
}

// Each event carries the bytes it was decoded from; the bytes of a sequence cut short go with
// what the decoder made of them.
TEST(KeyDecoder, EventsCarryTheirBytes) {
  KeyDecoder d;
  d.feed("\x1bOPa\xc3\xa4\x1b[11\xfe");
  std::vector<std::string> bytes;
  while (auto e = d.next()) bytes.push_back(e->bytes);
  d.flush();
  while (auto e = d.next()) bytes.push_back(e->bytes);
  EXPECT_EQ(bytes, (std::vector<std::string>{"\x1bOP", "a", "\xc3\xa4", "\x1b[11\xfe"}));
}

TEST(KeyDecoder, EscWaitsForMoreBytesUntilFlushed) {
  KeyDecoder d;
  d.feed("\x1b");
  EXPECT_FALSE(d.next());
  EXPECT_TRUE(d.pending());
  d.feed("[");
  EXPECT_FALSE(d.next());
  d.feed("1;5");
  EXPECT_FALSE(d.next());
  d.feed("P");
  EXPECT_EQ(drain(d), List{"0,94 [Ctrl]"});
  EXPECT_FALSE(d.pending());

  d.feed("\x1b");
  EXPECT_FALSE(d.next());
  d.flush();
  EXPECT_EQ(drain(d), List{"27"});

  // A UTF-8 character split between two reads.
  d.feed("\xc3");
  EXPECT_FALSE(d.next());
  d.feed("\xa9");
  EXPECT_EQ(drain(d), List{"130"});
  // A lead byte with nothing after it is Meta once no more bytes are coming.
  d.feed("\xe4");
  EXPECT_FALSE(d.next());
  d.flush();
  EXPECT_EQ(drain(d), List{"0,32"});

  // A cut-off sequence is dropped at the flush, and the bytes after are read normally.
  d.feed("\x1b[1;");
  d.flush();
  EXPECT_EQ(drain(d), List{});
  d.feed("\x1b[12x\x1b[A");  // an unknown sequence is skipped whole
  EXPECT_EQ(drain(d), List{"0,72"});
}

TEST(KeyDecoder, ExtendedKeysOfTmuxAndModifyOtherKeys) {
  check({
      {"\x1b[105;5u", {"9 [Ctrl]"}},   // Ctrl-I, told apart from Tab
      {"\x1b[109;5u", {"13 [Ctrl]"}},  // Ctrl-M, told apart from Return
      {"\x1b[91;5u", {"27 [Ctrl]"}},   // Ctrl-[
      {"\x1b[97;5u", {"1 [Ctrl]"}},
      {"\x1b[97;3u", {"0,30 [Alt]"}},
      {"\x1b[49;5u", {}},              // Ctrl-1 gives nothing on the PC
      {"\x1b[50;5u", {"0,3 [Ctrl]"}},  // Ctrl-2 is NUL
      {"\x1b[27;5;105~", {"9 [Ctrl]"}},
      {"\x1b[27;2;65~", {"65 [Shift]"}},
      {"\x1b[27;6;97~", {"1 [Ctrl+Shift]"}},
      {"\x1b[27;3;61~", {"0,131 [Alt]"}},
      {"\x1b[9;2u", {"0,15 [Shift]"}},
      {"\x1b[13;3u", {"0,28 [Alt]"}},
  });
}

TEST(KeyDecoder, RxvtForms) {
  check(
      {
          {"\x1b[11~", {"0,59"}},
          {"\x1b[14~", {"0,62"}},
          {"\x1b[23~", {"0,84"}},
          {"\x1b[24~", {"0,85"}},  // Shift-F1, Shift-F2
          {"\x1b[25~", {"0,86"}},
          {"\x1b[34~", {"0,93"}},  // Shift-F3 .. Shift-F10
          {"\x1b[11^", {"0,94"}},
          {"\x1b[21^", {"0,103"}},  // Ctrl-F1, Ctrl-F10
          {"\x1b[23^", {"0,94"}},   // Ctrl-Shift-F1: Ctrl wins
          {"\x1b[7~", {"0,71"}},
          {"\x1b[8~", {"0,79"}},
          {"\x1b[7^", {"0,119"}},
          {"\x1b[8^", {"0,117"}},
          {"\x1b[5^", {"0,132"}},
          {"\x1b[6^", {"0,118"}},
          {"\x1bOd", {"0,115"}},
          {"\x1bOc", {"0,116"}},
          {"\x1b[a", {"0,72"}},
          {"\x1b[2$", {"0,82"}},
          {"\x1b[3$\x1b[A", {"0,83", "0,72"}},
      },
      KeyFlavor::rxvt);
}

// rxvt's meta8 sends Alt with a key as the key's bytes with bit 7 set on the last one: a
// sequence ends in its final byte plus 128.
TEST(KeyDecoder, RxvtMeta8SequencesEndInTheFinalBytePlus128) {
  check(
      {
          {"\x1b[11\xfe", {"0,104"}},  // Alt-F1
          {"\x1b[21\xfe", {"0,113"}},  // Alt-F10
          {"\x1b[\xc1", {"0,152"}},    // Alt-Up
          {"\x1b[7\xfe", {"0,151"}},   // Alt-Home
          {"\x1b[25\xa4", {"0,106"}},  // Alt-Shift-F3: Alt wins
          {"\x1b[11\xde", {"0,104"}},  // Ctrl-Alt-F1: Alt wins
          {"\x1bO\xe4", {"0,155"}},    // Alt-Ctrl-Left
          {"\x1b[11\xfe"
           "a",
           {"0,104", "97"}},
          {"\xe4", {"0,32"}},  // Alt-D
      },
      KeyFlavor::rxvt);
  EXPECT_EQ(decode("\x1b[1;3\xc1"), std::vector<std::string>{"0,152 [Alt]"});
}

TEST(KeyDecoder, LinuxConsoleForms) {
  check(
      {
          {"\x1b[[A", {"0,59"}},
          {"\x1b[[E", {"0,63"}},
          {"\x1b[17~", {"0,64"}},
          {"\x1b[21~", {"0,68"}},
          {"\x1b[25~", {"0,84"}},
          {"\x1b[26~", {"0,85"}},
          {"\x1b[28~", {"0,86"}},
          {"\x1b[34~", {"0,91"}},
          {"\x1b[1~", {"0,71"}},
          {"\x1b[4~", {"0,79"}},
      },
      KeyFlavor::linux_console);
}

TEST(KeyDecoder, TerminalAnswersAreNotKeys) {
  check({
      {"\x1b[?1u", {"kitty 1"}},
      {"\x1b[?62;22c", {"da"}},
      {"\x1b[>1;10;0c", {}},
      {"\x1b[?1036;2$y", {"mode 1036=2"}},
      {"\x1b[?1039;0$y", {"mode 1039=0"}},
      {"\x1b[1036;2$y", {}},  // an ANSI mode report: never asked for
      {"\x1b[<0;10;5M", {}},
      {"\x1b[12;40R", {}},  // a cursor position report, not Shift-F3
  });
}

TEST(KeyDecoder, KittyKeysWithModifierTracking) {
  check(
      {
          {"\x1b[97u", {"97 [none]"}},
          {"\x1b[97;1:3u", {}},                                 // release
          {"\x1b[97;1:2u", {"97 [none]"}},                      // repeat
          {"\x1b[97;2;65u", {"mods Shift", "65 [Shift]"}},      // text field
          {"\x1b[49:33;2u", {"mods Shift", "33 [Shift]"}},      // shifted key field
          {"\x1b[97;65u", {"mods CapsLock", "65 [CapsLock]"}},  // Caps Lock without text
          {"\x1b[27u", {"27 [none]"}},
          {"\x1b[13u", {"13 [none]"}},
          {"\x1b[9u", {"9 [none]"}},
          {"\x1b[127u", {"8 [none]"}},
          {"\x1b[57414u", {"13 [none]"}},  // keypad Enter
          {"\x1b[57399u", {"48 [none]"}},
          {"\x1b[57417u", {"0,75 [none]"}},
          {"\x1b[57376u", {}},  // F13: no report
          {"\x1b[1;1:3P", {}},
          {"\x1b[13~", {"0,61 [none]"}},  // kitty's F3
      },
      KeyFlavor::xterm, true);
}

TEST(KeyDecoder, KittyModifierPressesAndReleases) {
  KeyDecoder d;
  d.set_kitty_mode(true);
  EXPECT_EQ(d.modifiers(), (Modifiers{true}));
  d.feed("\x1b[57442;5u");  // left Ctrl down
  EXPECT_EQ(drain(d), List{"mods Ctrl"});
  EXPECT_TRUE(d.modifiers().ctrl);
  d.feed("\x1b[105;5u");  // Ctrl-I
  EXPECT_EQ(drain(d), List{"9 [Ctrl]"});
  d.feed("\x1b[105;5:3u");  // its release changes nothing
  EXPECT_EQ(drain(d), List{});
  d.feed("\x1b[57448;5u");  // right Ctrl down too, then left up: still held
  d.feed("\x1b[57442;5:3u");
  EXPECT_EQ(drain(d), List{});
  EXPECT_TRUE(d.modifiers().ctrl);
  d.feed("\x1b[57448;1:3u");
  EXPECT_EQ(drain(d), List{"mods none"});
  // A terminal that does not count the key itself on its press.
  d.feed("\x1b[57441u\x1b[57443;2u");
  EXPECT_EQ(drain(d), List({"mods Shift", "mods Alt+Shift"}));
  d.feed("\x1b[57441;3:3u\x1b[57443;1:3u");
  EXPECT_EQ(drain(d), List({"mods Alt", "mods none"}));
  // Caps Lock, whether or not the press already reports the new state.
  d.feed("\x1b[57358u");
  EXPECT_EQ(drain(d), List{"mods CapsLock"});
  d.feed("\x1b[57358;65:3u");
  EXPECT_EQ(drain(d), List{});
  d.feed("\x1b[57358;1u");
  EXPECT_EQ(drain(d), List{"mods none"});
  // Alt-F3 and Ctrl-Right with event types.
  d.feed("\x1b[57443;3u\x1b[13;3~\x1b[13;3:3~");
  EXPECT_EQ(drain(d), List({"mods Alt", "0,106 [Alt]"}));
  d.feed("\x1b[1;3:3C");
  EXPECT_EQ(drain(d), List{});
}

TEST(KeyDecoder, ModifierStateStaysUnknownWithoutKitty) {
  KeyDecoder d;
  d.feed("\x1b[1;5P\x1b[57442;5u");
  EXPECT_EQ(drain(d), List({"0,94 [Ctrl]", "mods Ctrl"}));
  KeyDecoder plain;
  plain.feed("\x1b[1;5P");
  drain(plain);
  EXPECT_FALSE(plain.modifiers().known);
}

TEST(KeyDecoder, AlternativesForKeysDesktopsTake) {
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(key_alternative(ext_key(scan::kShiftF1 + i)), ext_key(scan::kAltF1 + i));
  }
  EXPECT_EQ(key_alternative(ext_key(134)), ext_key(scan::kF1 + 9));
  EXPECT_EQ(key_alternative(ext_key(scan::kF1)), std::nullopt);
  EXPECT_EQ(key_alternative(ext_key(scan::kAltF1 + 3)), std::nullopt);
  EXPECT_EQ(key_alternative("T"), std::nullopt);
}

TEST(KeyDecoder, FlavorFromTerm) {
  EXPECT_EQ(flavor_for_term("rxvt-unicode-256color"), KeyFlavor::rxvt);
  EXPECT_EQ(flavor_for_term("linux"), KeyFlavor::linux_console);
  EXPECT_EQ(flavor_for_term("tmux-256color"), KeyFlavor::xterm);
  EXPECT_EQ(flavor_for_term(""), KeyFlavor::xterm);
}

}  // namespace
}  // namespace zarn::platform
