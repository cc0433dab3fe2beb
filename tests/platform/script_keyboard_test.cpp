#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarn::platform {
namespace {

TEST(ScriptKeyboard, PlaysReportsPausesAndModifiersInOrder) {
  ScriptKeyboard k;
  k.type("ab");
  k.key(scan::kF1);
  k.pause();
  k.push_modifiers(Modifiers{true, false, true});
  k.push("\x0c");
  EXPECT_EQ(k.pending(), 6u);
  EXPECT_EQ(k.poll(), "a");
  EXPECT_EQ(k.wait(100), "b");
  EXPECT_EQ(k.wait(-1), ext_key(59));
  EXPECT_EQ(k.poll(), std::nullopt);  // the pause
  EXPECT_FALSE(k.modifiers().known);
  EXPECT_EQ(k.wait(-1), "\x0c");  // the modifier step applies on the way
  EXPECT_TRUE(k.modifiers().ctrl);
  EXPECT_TRUE(k.empty());
}

// A check runs when the program next looks for a key, after the keys before it were taken and
// before the ones after it; a Ctrl or Alt key names its modifier for that key only.
TEST(ScriptKeyboard, ChecksRunBetweenKeysAndModifiedKeysNameTheirModifier) {
  ScriptKeyboard k;
  std::vector<std::string> seen;
  k.type("a");
  k.check([&] { seen.push_back("check 1"); });
  k.ctrl("\x0c");
  k.check([&] { seen.push_back(k.modifiers().ctrl ? "ctrl held" : "ctrl released"); });
  k.alt(scan::kF1);
  EXPECT_EQ(k.poll(), "a");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(k.wait(-1), "\x0c");
  EXPECT_TRUE(k.modifiers().known && k.modifiers().ctrl);
  EXPECT_EQ(seen, std::vector<std::string>{"check 1"});
  EXPECT_EQ(k.poll(), ext_key(scan::kF1));
  EXPECT_TRUE(k.modifiers().alt && !k.modifiers().ctrl);
  EXPECT_EQ(seen, (std::vector<std::string>{"check 1", "ctrl released"}));
  EXPECT_THROW(k.wait(-1), ScriptExhausted);
  EXPECT_EQ(k.modifiers(), Modifiers{});
}

TEST(ScriptKeyboard, ExhaustedScriptEndsTheTest) {
  ScriptKeyboard k;
  EXPECT_THROW(k.wait(10), ScriptExhausted);
  // Polling alone may find nothing for a while, but not for ever.
  EXPECT_THROW(
      {
        for (;;) k.poll();
      },
      ScriptExhausted);
}

}  // namespace
}  // namespace zarn::platform
