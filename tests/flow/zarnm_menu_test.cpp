// The main menu: drawing, prompt pairs, the running clock, refused keys and the hand-overs.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "main/main_menu.h"
#include "tests/flow/zarnm_flow.h"

namespace zarn::test {
namespace {

using platform::scan::kAltF1;
using platform::scan::kF1;

struct MainMenu : ZarnmFlow {};

TEST_F(MainMenu, DrawsTitleFormConversingLineAndClock) {
  run();
  EXPECT_EQ(row(1).substr(0, 17), "    ZARN    BOOKS");
  EXPECT_EQ(screen_text(1, 69, 8), "    MENU");
  EXPECT_EQ(row(3), "MENU FORM LINE 1");
  EXPECT_EQ(row(4), "MENU FORM LINE 2");
  EXPECT_EQ(screen_text(23, 1, 4), "CONV");
  EXPECT_EQ(screen_text(23, 10, 10), "03-15-1990");
  EXPECT_EQ(screen_text(23, 60, 8), "10:30:00");
  // Until the first key the clock is black on white.
  EXPECT_EQ(es.pf.display.attr_at(23, 10), 0x70);
  EXPECT_EQ(b.prompt_index, 19);
  EXPECT_EQ(row(24), "");
  EXPECT_FALSE(es.pf.display.cursor_visible());
}

TEST_F(MainMenu, LettersCycleThroughThePromptPairs) {
  const int expected[] = {10, 13, 16, 19, 10};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    for (int i = 0; i < n; ++i) type("x");
    run();  // every run starts with the whole menu (pair 19/20 selected, none shown)
    EXPECT_EQ(row(24), "PROMPT " + std::to_string(expected[n - 1]));
    EXPECT_EQ(row(25), "PROMPT " + std::to_string(expected[n - 1] + 1));
  }
}

TEST_F(MainMenu, ReturnAndEscShowTheWholeMenuAgain) {
  for (const char* k : {"\r", "\x1b"}) {
    type("xx");
    type(k);
    run();
    EXPECT_EQ(b.prompt_index, 19);
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(3), "MENU FORM LINE 1");
  }
}

TEST_F(MainMenu, FreeSpaceIsAskedOfTheApplicationsDrive) {
  // Every drive folder answers a figure of its own, so the text names the drive that was asked.
  platform::Dos& dos = es.pf.dos;
  const std::filesystem::path home = dos.home(), drive_b = *dos.drive_folder('B');
  dos.set_space_probe([&](const std::filesystem::path& folder) -> std::optional<std::uintmax_t> {
    if (folder == drive_b) return 1'234'567;
    if (folder == home) return 52'345'678'901u;
    return std::nullopt;  // drive A cannot tell
  });
  const std::pair<const char*, const char*> cases[] = {
      {"B:BOOKS", "  1,234,567 bytes available on this disk."},
      {"BOOKS", "     52,345 MB available on this disk."},
  };
  for (auto [app, text] : cases) {
    SCOPED_TRACE(app);
    b.app_name = app;
    run();
    EXPECT_EQ(screen_text(1, 25, static_cast<int>(std::string_view(text).size())), text);
    EXPECT_EQ(es.pf.display.attr_at(1, 25), 4);
  }
  // A drive whose space cannot be told, and a drive DOS does not know: nothing is shown.
  for (const char* app : {"A:BOOKS", "Q:BOOKS"}) {
    SCOPED_TRACE(app);
    b.app_name = app;
    run();
    EXPECT_EQ(row(1), "    ZARN    " + std::string(app) + std::string(49, ' ') + "    MENU");
  }
}

TEST(MainMenuText, DriveOfTheApplication) {
  EXPECT_EQ(main::app_drive("B:BOOKS"), 2);
  EXPECT_EQ(main::app_drive("A:X"), 1);
  EXPECT_EQ(main::app_drive("b:BOOKS"), 2);
  EXPECT_EQ(main::app_drive("BOOKS"), 0);
  EXPECT_EQ(main::app_drive(""), 0);
}

TEST(MainMenuText, FreeBytesFormat) {
  const std::pair<std::uintmax_t, const char*> cases[] = {
      {0, "          0 bytes available on this disk."},
      {1000, "      1,000 bytes available on this disk."},
      {999999999, "999,999,999 bytes available on this disk."},
      {1000000000, "      1,000 MB available on this disk."},
      {52'345'678'901u, "     52,345 MB available on this disk."},
      {5'000'000'000'000'000u, "5,000,000,000 MB available on this disk."},
  };
  for (auto [n, text] : cases) EXPECT_EQ(main::free_space_text(n), text) << n;
}

TEST_F(MainMenu, RefusedKeysGiveTheShortToneAndChangeNothing) {
  using namespace platform::scan;
  for (int k :
       {kHome, kUp, kDown, kEnd, kIns, kDel, kShiftF1, kCtrlF1 + 3, kCtrlLeft, kAlt1, kShiftTab})
    key(k);
  run();
  ASSERT_EQ(es.pf.sound.events.size(), 11u);
  for (auto e : es.pf.sound.events) EXPECT_EQ(e, (platform::Sound::Event{400, 0.5}));
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(b.prompt_index, 19);
  // Back in the waiting loop without the conversing state, the clock runs in colour 10 on 0.
  EXPECT_EQ(es.pf.display.attr_at(23, 10), 10);
}

TEST_F(MainMenu, AltF1AndCtrlF10RunNothingWithoutATone) {
  alt_f(1);
  key(platform::scan::kCtrlF1 + 9);
  run();
  EXPECT_TRUE(es.pf.sound.events.empty());
  EXPECT_EQ(row(24), "");  // no prompt pair is drawn
  EXPECT_EQ(row(3), "MENU FORM LINE 1");
  EXPECT_EQ(screen_text(23, 1, 4), "CONV");
  EXPECT_EQ(es.pf.display.attr_at(23, 10), 0x70);
}

TEST_F(MainMenu, FunctionsThatNeedAThoughtAreRefusedWithout) {
  const std::pair<int, const char*> keys_[] = {
      {kF1 + 2, "F3"}, {kF1 + 4, "F5"}, {kF1 + 6, "F7"}, {kAltF1 + 2, "Alt-F3"}};
  for (auto [k, name] : keys_) {
    SCOPED_TRACE(name);
    es.pf.sound.events.clear();
    key(k);
    run();
    EXPECT_EQ(row(24), "ERROR >>> NO CURRENT THOUGHT");
    EXPECT_EQ(es.pf.sound.bells(), 1);
    EXPECT_EQ(row(3), "MENU FORM LINE 1");  // nothing is redrawn
    EXPECT_EQ(row(25), "");
  }
}

TEST_F(MainMenu, HandOversToTheUtilityModuleCarryTheKeyCode) {
  struct Case {
    int scan;
    int code;
    const char* label;
  };
  const Case cases[] = {{kF1 + 7, 8, "  PRINT"},
                        {kF1 + 8, 9, "APPLICATION"},
                        {kAltF1 + 5, 51, "IM/EXPORT"},
                        {kAltF1 + 7, 53, "ENVIRONMENT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    handed.clear();
    key(c.scan);
    run();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(handed, std::vector<int>{c.code});
    EXPECT_EQ(b.function_code, c.code);
    EXPECT_EQ(screen_text(1, 69, 12), pad(c.label, 12));
    EXPECT_EQ(row(3), "");  // the title rows were drawn afresh
  }
}

TEST_F(MainMenu, AltF9ClosesThroughTheUtilityModule) {
  alt_f(9);
  run();
  EXPECT_EQ(handed, std::vector<int>{54});
  EXPECT_EQ(row(1), "Closing application and returning to DOS...");
  EXPECT_EQ(row(2), "");
}

TEST_F(MainMenu, AltF7WithoutZarngSaysSoAndStaysInTheMenu) {
  alt_f(7);
  run();
  EXPECT_EQ(status, -1);  // still waiting for a key in the menu
  EXPECT_EQ(row(24), std::string("ERROR >>> ") + kZarngNotInstalled);
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(es.pf.sound.bells(), 1);
  EXPECT_EQ(row(3), "MENU FORM LINE 1");
  EXPECT_EQ(screen_text(23, 1, 4), "CONV");
  EXPECT_TRUE(es.session.end_message.empty());
  EXPECT_TRUE(es.session.exec_after.empty());
  // The menu goes on serving keys.
  alt_f(7);
  type("x");
  run();
  EXPECT_EQ(row(24), "PROMPT 10");
}

TEST_F(MainMenu, AltF7StartsZarngWithTheCursorOnRow1) {
  es.session.settings.zarng_command = "zarng --now";
  alt_f(7);
  run();
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(es.pf.display.cursor_row(), 1);
  EXPECT_EQ(es.session.exec_after, "zarng --now");
  EXPECT_TRUE(es.session.end_message.empty());
}

TEST_F(MainMenu, HelpOnTheConversingLineAndOnTheAltKeys) {
  auto rm = es.new_manager();
  screen::build_form_database(es.session, *rm,
                              {{screen::kHelpKind, "CONVERSING", {"ABOUT THE MENU"}},
                               {screen::kHelpKind, "MENU2", {"ABOUT THE ALT KEYS"}}});
  const std::pair<int, const char*> cases[] = {{kF1 + 9, "ABOUT THE MENU"},
                                               {kAltF1 + 9, "ABOUT THE ALT KEYS"}};
  for (auto [k, text] : cases) {
    key(k);
    run();  // help waits for a key
    EXPECT_EQ(row(3), text);
  }
}

TEST_F(MainMenu, StartUpReadsTheCurrentThoughtAgainWithoutShowingIt) {
  new_thought({"FIRST LINE", "SECOND LINE"});
  esc();
  run();
  const int first = thought_number();
  new_thought({"OTHER"});
  esc();
  f(5);
  run();
  // Back from ZARNO with only the record number of the current thought, and the active list
  // positioned on another thought.
  b.current_thought = int_text(first);
  b.collected_pos = 1;
  b.edit_mode.clear();
  b.pool[0].clear();
  for (int i = 1; i <= 500; ++i) b.pool[i].clear();
  run();
  EXPECT_EQ(b.current_thought.size(), 255u);
  EXPECT_EQ(b.current_thought.substr(2), es.disk_record(es.main_file(), first).substr(2, 253));
  EXPECT_EQ(b.pool[1], "FIRST LINE");
  EXPECT_EQ(b.pool[2], "SECOND LINE");
  EXPECT_EQ(b.pool[0], "TOP");
  EXPECT_EQ(b.edit_mode, "W");
  EXPECT_EQ(b.function_code, 0);
  EXPECT_EQ(row(3), "MENU FORM LINE 1");  // the menu, not the thought
}

}  // namespace
}  // namespace zarn::test
