// The printer environment screens (Alt-F8 in the main menu), driven by keys, and what they leave
// in the dictionary.
#include "tests/flow/print_flow.h"

namespace zarn::test {
namespace {

using engine::layout::environment_record;
using engine::layout::PrinterEnvironment;
using platform::scan::kDel;
using platform::scan::kDown;
using platform::scan::kUp;

struct EnvironmentFlow : PrintFlow {
  EnvironmentFlow() { function_code = 53; }

  // Environment 1 with commands of these names (sequence k, k+1, ..., margin k for command k).
  void with_commands(const std::vector<Text>& names) {
    PrinterEnvironment e = utility::read_environment(s, environment_record(1));
    for (std::size_t i = 0; i < names.size(); ++i) {
      Text seq;
      for (int j = 0; j < 12; ++j) seq += chr(static_cast<int>(i) * 16 + j + 1);
      e.commands[i] = {pad(names[i], 12, '\0'), seq, static_cast<int>(i) + 1};
    }
    utility::write_environment(s, environment_record(1), e);
  }
  // From the list on environment 1: edit it, keep the flag and description, end each row of
  // effect values with Down.
  void to_commands() {
    type(kReturn);
    type(kReturn);
    type(kReturn);
    for (int i = 0; i < 4; ++i) key(kDown);
  }
  Text command_name(int k) {
    return trimmed(environment(1).commands[static_cast<std::size_t>(k - 1)].name);
  }
};

TEST_F(EnvironmentFlow, TheRowsWrapAndEscMakesTheEnvironmentOnTheRowCurrent) {
  key(kUp);  // from environment 1 to environment 9
  run();
  EXPECT_EQ(f.t.pf.display.cursor_row(), 17);
  EXPECT_EQ(row(9).substr(1, 5), "PLAIN");

  PrintRun g;
  g.function_code = 53;
  g.key(kUp);
  g.key(kDown);
  g.key(kDown);
  g.key(kDown);  // environment 3, unused
  g.type(kEsc);
  g.run();
  EXPECT_EQ(g.menu_starts, 2);
  EXPECT_EQ(g.current_environment(), 3);
  EXPECT_EQ(byte_at(g.dictionary(2), 12), 'T');
}

TEST_F(PrintFlow, AnUnusedEnvironmentSendsZeroBytesForEffectsAndEndsPagesWithEmptyLines) {
  utility::make_environment_current(s, environment_record(3), true);
  current = add({Text{0, 11, 4} + "bold" + Text{3, 2} + " " + chr(155)});
  print_with("");
  run();
  EXPECT_EQ(printer.output, (empty_lines(2) + Text(3, '\0') + "bold" + Text(3, '\0') + " " +
                             chr(155) + "\r\n" + empty_lines(63)));
}

TEST_F(EnvironmentFlow, TheFirstLettersOfTheNameKeepTheEnvironmentUnderTheShortName) {
  const PrinterEnvironment before = environment(1);
  enter("PL");
  type(kEsc);  // at the flag: save
  run();
  const PrinterEnvironment e = environment(1);
  EXPECT_EQ(e.name, pad("PL", 12));
  EXPECT_EQ(e.description, before.description);
  EXPECT_EQ(e.top_of_form, 'Y');
  EXPECT_EQ(current_environment(), 1);
}

TEST_F(EnvironmentFlow, AnotherNameStartsAnEmptyEnvironmentWithTheFormerDescriptionShown) {
  auto e = utility::read_environment(s, environment_record(1));
  e.name = "LASER";
  e.description = "THE LASER UPSTAIRS";
  e.top_of_form = 'N';
  e.effects = Text(24, '\x07');
  utility::write_environment(s, environment_record(2), e);
  key(kDown);
  enter("DRAFT");
  type(kEsc);
  run();
  const PrinterEnvironment d = environment(2);
  EXPECT_EQ(d.name, pad("DRAFT", 12));
  EXPECT_EQ(trimmed(d.description), "THE LASER UPSTAIRS");
  EXPECT_EQ(d.top_of_form, 'N');
  EXPECT_EQ(d.effects, Text(24, '\0'));
  EXPECT_EQ(current_environment(), 1);  // it becomes current only when chosen again
}

TEST_F(EnvironmentFlow, AnEmptiedByteOfACommandIsStoredAsZeroAndTheRestKept) {
  with_commands({"CONDENSED"});
  to_commands();
  type(kReturn);  // the name as it is
  type(kReturn);  // byte 1 as it is
  key(kDel);
  type(kReturn);  // byte 2 emptied: on to the margin
  enter("9");
  type(kReturn);  // the empty second command: on to the character set
  type(kEsc);
  run();
  const auto c = environment(1).commands[0];
  Text want;
  for (int j = 0; j < 12; ++j) want += chr(j + 1);
  want[1] = '\0';
  EXPECT_EQ(c.sequence, want);
  EXPECT_EQ(c.left_margin, 9);
}

TEST_F(EnvironmentFlow, EmptyingTheSecondOfFourCommandsClosesTheGap) {
  with_commands({"AA", "BB", "CC", "DD"});
  to_commands();
  type(kReturn);  // command 1's name
  key(kDown);     // in its sequence: on to command 2
  key(kDel);
  type(kReturn);  // command 2's name emptied: the character set follows
  type(kEsc);
  run();
  EXPECT_EQ(command_name(1), "AA");
  EXPECT_EQ(command_name(2), "CC");
  EXPECT_EQ(command_name(3), "DD");
  for (int k = 4; k <= 7; ++k)
    EXPECT_FALSE(environment(1).commands[static_cast<std::size_t>(k - 1)].used()) << k;
  EXPECT_EQ(byte_at(environment(1).commands[1].sequence, 1),
            2 * 16 + 1);  // CC's bytes moved with it
}

TEST_F(EnvironmentFlow, ACharacterIsTranslatedThroughTheCharacterSet) {
  to_commands();
  type(kReturn);  // no commands: the character set
  enter("155");
  enter("36");
  type(kEsc);
  run();
  EXPECT_EQ(byte_at(environment(1).charset, 155), 36);
  EXPECT_EQ(byte_at(environment(1).charset, 154), 0);
}

TEST_F(EnvironmentFlow, TheFlagMustBeYOrN) {
  type(kReturn);
  enter("X");
  run();
  EXPECT_EQ(row(24), "ERROR >>> Please answer (Y) or (N) !");
}

TEST_F(EnvironmentFlow, AnEmptyNameDeletesTheEnvironment) {
  key(kDel);
  type(kReturn);
  type(kEsc);
  run();
  for (int i = 0; i < engine::layout::kEnvironmentRecords; ++i)
    EXPECT_EQ(dictionary(environment_record(1) + i), Text(64, '\0')) << i;
  EXPECT_EQ(current_environment(), 2);  // the cursor moved to the next row
}

}  // namespace
}  // namespace zarn::test
