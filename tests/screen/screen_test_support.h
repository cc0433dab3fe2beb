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

// Keys, bells and the screen of the test session a fixture binds in its constructor.
class SessionHelpers {
 protected:
  void bind(zarn::test::TestSession& s) { s_ = &s; }
  platform::Display& d() { return s_->pf.display; }
  void keys(std::initializer_list<Text> ks) {
    for (const auto& k : ks) s_->pf.keys.push(k);
  }
  int bells() const { return s_->pf.sound.bells(); }
  Text cells(int r, int c, int n) const { return s_->screen().cells(r, c, n); }
  bool attrs(int r, int c, int n, int a) const { return s_->screen().attrs(r, c, n, a); }
  std::string row(int r) const { return s_->row(r); }

 private:
  zarn::test::TestSession* s_ = nullptr;
};

class ScreenTest : public ::testing::Test, protected SessionHelpers {
 protected:
  ScreenTest() { bind(ts); }
  void make(ModuleKind kind) {
    scr.reset();
    rm = std::make_unique<engine::RecordManager>(ts.session, module_setting(kind).records);
    scr = std::make_unique<Screen>(ts.session, *rm, module_setting(kind).screen);
  }
  void SetUp() override { make(ModuleKind::M); }

  zarn::test::TestSession ts;
  std::unique_ptr<engine::RecordManager> rm;
  std::unique_ptr<Screen> scr;
};

}  // namespace zarn::screen::test
