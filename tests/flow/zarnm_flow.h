// A ZARNM run on the test platform: the engine session (dictionary open, application "BOOKS"),
// today's date, a screen-form database with the menu form, short message lines whose texts say
// which they are, and a driver that runs the module until its key script is used up, recording
// the hand-overs to ZARNO. The editor can be replaced by a scripted one that fills the line store.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

#include "base/dates.h"
#include "engine/checker.h"
#include "engine/index_calls.h"
#include "engine/layouts.h"
#include "main/categories.h"
#include "main/zarnm.h"
#include "screen/form_database.h"
#include "tests/support/engine_fixture.h"

namespace zarn::test {

// ZARNO as far as these flows need it: records the function code it was handed and ends the run.
class UtilityProbe : public Module {
 public:
  UtilityProbe(Session& session, std::vector<int>& codes)
      : Module(session, ModuleKind::O), codes_(codes) {}
  void body() override {
    codes_.push_back(b.function_code);
    end_run(0);
  }

 private:
  std::vector<int>& codes_;
};

struct ZarnmFlow : ::testing::Test {
  // What the scripted editor leaves: the lines, and the text-changed flag.
  struct Edit {
    std::vector<Text> lines;
    int state = 2;
  };

  EngineSession es{ModuleKind::M, "BOOKS"};
  HandoverBlock& b = es.block();
  platform::ScriptKeyboard& keys = es.pf.keys;
  std::deque<Edit> edits;
  bool real_editor = false;
  std::vector<int> handed;  // function codes ZARNO was entered with
  int status = -1;          // exit status when the run ended; -1 while the script ran out first

  const int kToday = date_code(1990, 3, 15);

  ZarnmFlow() {
    b.today = kToday;
    b.today_key = int_hi_text(kToday);
    b.display_mode = "C";
    b.message_lines[2] = "SLOT PROMPT";
    b.message_lines[4] = "CONV";
    for (int i : {10, 11, 13, 14, 16, 17, 19, 20})
      b.message_lines[i] = "PROMPT " + std::to_string(i);
    b.message_lines[31] = "CATEGORIZATION";
    for (int i = 61; i <= 67; ++i) b.message_lines[i] = "BOX " + std::to_string(i);
    auto rm = es.new_manager();
    screen::build_form_database(
        es.session, *rm,
        {{screen::kFormKind, "MENU1-C", {"MENU FORM LINE 1", "MENU FORM LINE 2"}}});
  }

  // Runs ZARNM from its start until the script is used up or the run ends.
  void run() {
    auto make = [this](Session& s, ModuleKind k) -> std::unique_ptr<Module> {
      if (k == ModuleKind::O) return std::make_unique<UtilityProbe>(s, handed);
      auto m = std::make_unique<main::Zarnm>(s);
      if (!real_editor) m->edit = [this](main::Zarnm& z) { scripted_edit(z); };
      return m;
    };
    status = -1;
    try {
      status = run_modules(es.session, ModuleKind::M, make);
    } catch (const platform::ScriptExhausted&) {
    }
  }

  void scripted_edit(main::Zarnm& z) {
    ASSERT_FALSE(edits.empty()) << "the editor ran without a scripted edit";
    Edit e = edits.front();
    edits.pop_front();
    HandoverBlock& blk = z.block();
    for (std::size_t i = 0; i < e.lines.size(); ++i) blk.pool[i + 1] = e.lines[i];
    blk.text_last = std::max(blk.text_last, static_cast<int>(e.lines.size()));
    blk.editor_state = e.state;
  }

  // ---- keys ----
  void key(int scan) { keys.key(scan); }
  void type(std::string_view s) { keys.type(s); }
  void f(int n) { key(platform::scan::kF1 + n - 1); }
  void alt_f(int n) { key(platform::scan::kAltF1 + n - 1); }
  void esc() { type("\x1b"); }
  // F1 with a scripted text, confirmed with Y.
  void new_thought(std::vector<Text> lines) {
    edits.push_back({std::move(lines), 2});
    f(1);
    type("Y");
  }

  // ---- what the run left ----
  std::string row(int r) const { return es.row(r); }
  Text screen_text(int r, int c, int len) const { return es.screen().cells(r, c, len); }
  int thought_number() const { return int_at(b.current_thought, engine::layout::kRecordNumberPos); }
  engine::layout::ThoughtRecord thought(int r) const {
    return engine::layout::ThoughtRecord::parse(es.disk_record(es.main_file(), r).substr(0, 255));
  }
  // The index entry with this key (exact), or nothing.
  std::optional<Text> entry(int object, const Text& key) {
    return engine::find_entry(*es.new_manager(), object, key, 0);
  }
  // Every entry of an index, in key order.
  std::vector<Text> entries(int object) { return engine::index_entries(*es.new_manager(), object); }
  const Text& table(int n) const { return b.category_table[n]; }
  // The checker's faults in the application file and any disagreement of the category table with
  // the category index; empty when everything is sound.
  std::string faults() {
    auto r = engine::check_data_file(es.path(es.main_file()),
                                     engine::load_descriptions(es.path("ZRN20.DB")));
    std::string s;
    for (const auto& f : r.faults) s += f + "\n";
    int in_index = 0;
    for (const Text& e : entries(engine::layout::kCategoryIndex)) {
      ++in_index;
      if (thoughts::def_head(table(thoughts::def_number(e))) != thoughts::def_head(e))
        s += "table entry " + std::to_string(thoughts::def_number(e)) + " differs from the index\n";
    }
    int in_table = 0;
    for (int n = 1; n <= 255; ++n) in_table += table(n).empty() ? 0 : 1;
    if (in_table != in_index) s += "the table holds " + std::to_string(in_table) + " categories\n";
    return s;
  }
};

}  // namespace zarn::test
