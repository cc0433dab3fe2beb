// A screen of a given module on a test session, with helpers to read cells and script keys.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/record_manager.h"
#include "platform/keyboard.h"
#include "screen/screen.h"
#include "tests/support/test_platform.h"

namespace zarn::screen::test {

inline const Text kEsc = "\x1b";
inline const Text kReturn = "\r";
inline Text key(int scan_code) { return platform::ext_key(scan_code); }

class ScreenTest : public ::testing::Test {
 protected:
  void make(ModuleKind kind) {
    scr.reset();
    rm = std::make_unique<engine::RecordManager>(ts.session, module_setting(kind).records);
    scr = std::make_unique<Screen>(ts.session, *rm, module_setting(kind).screen);
  }
  void SetUp() override { make(ModuleKind::M); }

  platform::Display& d() { return ts.pf.display; }
  void keys(std::initializer_list<Text> ks) {
    for (const auto& k : ks) ts.pf.keys.push(k);
  }
  int bells() const { return ts.pf.sound.bells(); }
  // Characters of row r from column c, n cells.
  Text cells(int r, int c, int n) const {
    Text t;
    for (int i = 0; i < n; ++i) t += static_cast<char>(ts.pf.display.char_at(r, c + i));
    return t;
  }
  // Every cell of row r, columns c to c+n-1, has attribute a.
  bool attrs(int r, int c, int n, int a) const {
    for (int i = 0; i < n; ++i)
      if (ts.pf.display.attr_at(r, c + i) != a) return false;
    return true;
  }
  std::string row(int r) const { return ts.row(r); }

  zarn::test::TestSession ts;
  std::unique_ptr<engine::RecordManager> rm;
  std::unique_ptr<Screen> scr;
};

}  // namespace zarn::screen::test
