// A fixture for flow tests of the editor: an editor on the in-memory display, driven by the test
// platform's key script (whose check steps look at the screen at the moment the editor waits for
// its next key), and helpers for coded lines and rows.
#pragma once

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "engine/record_manager.h"
#include "platform/keyboard.h"
#include "screen/screen.h"
#include "tests/support/test_platform.h"

namespace zarn::editor::test {

// A segmented coded line of one segment.
inline Text seg(int attr, std::string_view chars) {
  return Text(1, '\0') + chr(attr) + chr(static_cast<int>(chars.size())) + Text(chars);
}
// Another segment for a segmented line.
inline Text more(int attr, std::string_view chars) {
  return chr(attr) + chr(static_cast<int>(chars.size())) + Text(chars);
}

// The editor on a test session; a test may build several.
struct EditorHarness {
  EditorHarness() {
    b.pool[0] = "TOP";
    b.text_first = b.text_last = b.edit_top = 1;
    b.text_limit = 500;
    b.edit_mode = "W";
    b.mode_title = "NEW-THOUGHT";
    b.alt_keys = "ABCDEFGHIJKL";
    b.message_lines[79] = "Ctrl: first help line";
    b.message_lines[80] = "Ctrl: second help line";
    b.message_lines[76] = "Alt: first help line";
    b.message_lines[77] = "Alt keys";
  }

  // Runs the editor on the script; the script ends with Esc.
  void run() {
    keys.push(chr(27));
    ed.edit();
  }
  zarn::test::ScreenProbe screen() const { return zarn::test::ScreenProbe(pf.display); }
  std::string row(int r) const { return screen().row(r); }
  int cursor_row() const { return pf.display.cursor_row(); }
  int cursor_col() const { return pf.display.cursor_col(); }
  void set_lines(int from, int to) {
    for (int i = from; i <= to; ++i) b.pool[i] = "line " + std::to_string(i);
    b.text_last = to;
  }
  // Lines from..to of the line store.
  std::vector<Text> lines(int from, int to) const {
    std::vector<Text> t;
    for (int i = from; i <= to; ++i) t.push_back(b.pool[i]);
    return t;
  }
  std::vector<platform::Sound::Event> tones() const {
    std::vector<platform::Sound::Event> t;
    for (const auto& e : pf.sound.events)
      if (e.frequency != 0) t.push_back(e);
    return t;
  }

  zarn::test::TestPlatform pf;
  platform::ScriptKeyboard& keys = pf.keys;
  Session session{pf.platform()};
  HandoverBlock& b = session.block;
  engine::RecordManager records{session, module_setting(ModuleKind::M).records};
  screen::Screen scr{session, records, module_setting(ModuleKind::M).screen};
  Editor ed{session, scr};
};

struct EditorFlow : ::testing::Test, EditorHarness {};

}  // namespace zarn::editor::test
