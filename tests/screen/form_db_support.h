// A screen on a session with the dictionary open, and a small screen-form database built through
// build_form_database() from the texts a test gives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screen/form_database.h"
#include "screen/screen.h"
#include "screen/stored_text.h"
#include "tests/screen/screen_test_support.h"
#include "tests/support/engine_fixture.h"

namespace zarn::screen::test {

class FormDbTest : public ::testing::Test {
 protected:
  explicit FormDbTest(ModuleKind kind = ModuleKind::M) : es(kind, "BOOKS") {}

  // Builds the database from texts (the launcher's way) and makes a fresh screen.
  void build(const std::vector<StoredText>& texts) {
    build_form_database(es.session, es.rm(), texts);
    make();
  }
  void make() {
    scr.reset();
    scr = std::make_unique<Screen>(es.session, es.rm(), es.setting().screen);
  }

  platform::Display& d() { return es.pf.display; }
  void keys(std::initializer_list<Text> ks) {
    for (const auto& k : ks) es.pf.keys.push(k);
  }
  int bells() const { return es.pf.sound.bells(); }
  Text cells(int r, int c, int n) const {
    Text t;
    for (int i = 0; i < n; ++i) t += static_cast<char>(es.pf.display.char_at(r, c + i));
    return t;
  }
  bool attrs(int r, int c, int n, int a) const {
    for (int i = 0; i < n; ++i)
      if (es.pf.display.attr_at(r, c + i) != a) return false;
    return true;
  }
  // Row r as it looks: NUL cells shown as blanks, trailing blanks removed.
  std::string row(int r) const {
    std::string t = es.pf.display.row_text(r);
    for (auto& ch : t)
      if (ch == '\0') ch = ' ';
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  HandoverBlock& block() { return es.block(); }

  zarn::test::EngineSession es;
  std::unique_ptr<Screen> scr;
};

// A segmented coded line from (attribute, characters) pairs.
inline Text segmented(std::initializer_list<std::pair<int, std::string_view>> segs) {
  Text t(1, '\0');
  for (auto& [a, s] : segs) t += chr(a) + chr(static_cast<int>(s.size())) + Text(s);
  return t;
}

}  // namespace zarn::screen::test
