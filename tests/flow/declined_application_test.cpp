// Help at "OK to Create (Y/N)..?" and then a declined creation: the release of the declined
// application must close that application's file, not the screen-form database that help read,
// so that the menu, help and the next application's thoughts all stay where they belong.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/checker.h"
#include "platform/keyboard.h"
#include "tests/support/flow.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using platform::scan::kAltF1;
using platform::scan::kDown;
using platform::scan::kF1;

constexpr char kEsc[] = "\x1b";

engine::CheckReport check(const fs::path& file) {
  return engine::check_data_file(file, engine::standard_description_set());
}

// What the user does at "OK to Create (Y/N)..?" before declining: each way through help ends
// with the application declined and the menu back.
struct KeyPath {
  const char* name;
  std::function<void(platform::ScriptKeyboard&)> keys;
};

const KeyPath kPaths[] = {
    {"help, Esc, n",
     [](auto& k) {
       k.key(kF1 + 9);
       k.type(kEsc);
       k.type("n");
     }},
    {"help, Esc, Esc counts as N",
     [](auto& k) {
       k.key(kF1 + 9);
       k.type(kEsc);
       k.type(kEsc);
     }},
    {"help, a linked topic, Esc, N",
     [](auto& k) {
       k.key(kF1 + 9);
       k.type("x");
       k.type("\r");
       k.type(kEsc);
       k.type("N");
     }},
    {"a wrong answer, help twice, n",
     [](auto& k) {
       k.type("q");
       k.key(kF1 + 9);
       k.type(kEsc);
       k.key(kF1 + 9);
       k.type(kEsc);
       k.type("n");
     }},
};

class DeclinedAfterHelp : public ::testing::TestWithParam<KeyPath> {};

TEST_P(DeclinedAfterHelp, TheMenuHelpAndTheNextApplicationsThoughtsStayWhereTheyBelong) {
  test::Flow f;
  auto& keys = f.keys();
  keys.type("PONE\r\r");
  keys.type(kEsc);  // in the description field: leave the menu on PONE
  GetParam().keys(keys);
  ASSERT_EQ(f.run(), std::nullopt);
  ASSERT_EQ(f.running, ModuleKind::O);
  EXPECT_EQ(f.t.pf.display.cursor_row(), 8) << "back in the application menu";
  EXPECT_NE(f.find_row("APPLICATIONS"), 0) << "the APPLICATIONS form is drawn again";

  // Help still works in the menu.
  keys.key(kF1 + 9);
  ASSERT_EQ(f.run_from(ModuleKind::O), std::nullopt);
  EXPECT_TRUE(f.row_has(1, "HELP:")) << "F10 after the decline shows help";
  keys.type(kEsc);

  // The next application gets a thought, and the run is left.
  keys.key(kDown);
  keys.type("PTWO\r\r");
  keys.type(kEsc);
  keys.type("Y");
  keys.key(kF1);
  keys.type("A THOUGHT OF PTWO");
  keys.type(kEsc);
  keys.type("Y");
  keys.type(kEsc);  // no categorization
  keys.key(kAltF1 + 8);
  ASSERT_EQ(f.run_from(ModuleKind::O), 0);

  const fs::path home = f.t.pf.home.path();
  auto two = check(home / "PTWO.T22");
  EXPECT_TRUE(two.sound()) << two.summary();
  EXPECT_EQ(two.thoughts, 1) << two.summary();
  auto one = check(home / "PONE.T22");
  EXPECT_TRUE(one.sound()) << one.summary();
  EXPECT_EQ(one.thoughts, 0) << one.summary();
  EXPECT_EQ(one.high_water, 0) << "PONE is still a new application";
  auto forms = check(home / "ZARN-SCR.T22");
  EXPECT_TRUE(forms.sound()) << forms.summary();
}

INSTANTIATE_TEST_SUITE_P(Paths, DeclinedAfterHelp, ::testing::ValuesIn(kPaths),
                         [](const auto& i) { return test::case_name(i.param.name); });

}  // namespace
}  // namespace zarn
