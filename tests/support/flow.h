// Flow tests run the whole program (launcher, ZARNM, ZARNO) on the test platform with a key
// script, the way a user would, and look at the screen and the files it leaves.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kernel/module.h"
#include "tests/support/test_platform.h"

namespace zarn::test {

// A name for a case of a parameterized test: the letters and digits of its description.
std::string case_name(std::string_view description);

struct Flow {
  TestSession t;
  // The program's modules, noting in `running` which one starts.
  ModuleFactory modules();
  platform::ScriptKeyboard& keys() { return t.pf.keys; }
  // Runs ZARN from the launcher until the run ends (its exit status) or the key script runs out
  // while the program waits for a key (nothing). The block and files stay as the run left them.
  std::optional<int> run();
  // Goes on from a hand-over to module k, the block and the open files as the last run left them.
  std::optional<int> run_from(ModuleKind k);
  // The module started last by run() or run_from().
  ModuleKind running = ModuleKind::Launcher;
  // True when the text appears on screen row r.
  bool row_has(int r, std::string_view text) const { return t.screen().row_has(r, text); }
  // The first row (1-25) containing the text, or 0.
  int find_row(std::string_view text) const { return t.screen().find_row(text); }
};

}  // namespace zarn::test
