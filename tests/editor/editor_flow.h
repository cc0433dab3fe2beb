// A fixture for flow tests of the editor: a key script that can also change the modifier state and
// run checks on the screen at the moment the editor waits for its next key, an editor on the
// in-memory display, and helpers for coded lines and rows.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <variant>

#include "editor/editor.h"
#include "engine/record_manager.h"
#include "platform/keyboard.h"
#include "screen/screen.h"
#include "tests/support/test_platform.h"

namespace zarn::editor::test {

class FlowKeyboard : public platform::Keyboard {
 public:
  using Check = std::function<void()>;
  void push(Text report) { script_.emplace_back(std::move(report)); }
  void type(std::string_view s) {
    for (char c : s) push(Text(1, c));
  }
  void key(int scan_code) { push(platform::ext_key(scan_code)); }
  void mods(platform::Modifiers m) { script_.emplace_back(m); }
  // A key pressed with Ctrl (or Alt), as a terminal reports a key whose sequence names its
  // modifiers: known with that key, unknown again after it.
  void ctrl(Text report) {
    mods({.known = true, .ctrl = true});
    push(std::move(report));
    mods({});
  }
  void alt(int scan_code) {
    mods({.known = true, .alt = true});
    key(scan_code);
    mods({});
  }
  // A wait that finds no key.
  void pause() { script_.emplace_back(Text()); }
  // Runs when the editor next waits for a key, on the screen as it then is.
  void check(Check c) { script_.emplace_back(std::move(c)); }

  std::optional<Text> poll() override { return next(false); }
  std::optional<Text> wait(int) override { return next(true); }
  platform::Modifiers modifiers() const override { return mods_; }

 private:
  std::optional<Text> next(bool blocking) {
    while (!script_.empty()) {
      auto step = std::move(script_.front());
      script_.pop_front();
      if (auto* m = std::get_if<platform::Modifiers>(&step)) {
        mods_ = *m;
      } else if (auto* c = std::get_if<Check>(&step)) {
        (*c)();
      } else {
        Text report = std::get<Text>(step);
        if (report.empty()) return std::nullopt;
        return report;
      }
    }
    if (blocking) throw platform::ScriptExhausted();
    return std::nullopt;
  }

  std::deque<std::variant<Text, platform::Modifiers, Check>> script_;
  platform::Modifiers mods_;
};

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
  // Row r as text, NUL cells as blanks, trailing blanks removed.
  std::string row(int r) const {
    std::string t = pf.display.row_text(r);
    for (char& c : t)
      if (c == '\0') c = ' ';
    auto last = t.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : t.substr(0, last + 1);
  }
  int cursor_row() const { return pf.display.cursor_row(); }
  int cursor_col() const { return pf.display.cursor_col(); }
  void set_lines(int from, int to) {
    for (int i = from; i <= to; ++i) b.pool[static_cast<std::size_t>(i)] = "line " + std::to_string(i);
    b.text_last = to;
  }
  // Lines from..to of the line store.
  std::vector<Text> lines(int from, int to) const {
    std::vector<Text> t;
    for (int i = from; i <= to; ++i) t.push_back(b.pool[static_cast<std::size_t>(i)]);
    return t;
  }
  std::vector<platform::Sound::Event> tones() const {
    std::vector<platform::Sound::Event> t;
    for (const auto& e : pf.sound.events)
      if (e.frequency != 0) t.push_back(e);
    return t;
  }

  zarn::test::TestPlatform pf;
  FlowKeyboard keys;
  Session session{platform::Platform{pf.display, keys, pf.dos, pf.sound, pf.clock, pf.memory, pf.printer}};
  HandoverBlock& b = session.block;
  engine::RecordManager records{session, module_setting(ModuleKind::M).records};
  screen::Screen scr{session, records, module_setting(ModuleKind::M).screen};
  Editor ed{session, scr};
};

struct EditorFlow : ::testing::Test, EditorHarness {};

}  // namespace zarn::editor::test
