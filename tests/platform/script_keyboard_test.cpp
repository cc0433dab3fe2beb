#include "platform/keyboard.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(k.wait(-1), "\x0c");      // the modifier step applies on the way
  EXPECT_TRUE(k.modifiers().ctrl);
  EXPECT_TRUE(k.empty());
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
