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

class FormDbTest : public ::testing::Test, protected SessionHelpers {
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

  HandoverBlock& block() { return es.block(); }

  zarn::test::EngineSession es;
  bool bound_ = (bind(es), true);  // the helpers read es
  std::unique_ptr<Screen> scr;
};

// A segmented coded line from (attribute, characters) pairs.
inline Text segmented(std::initializer_list<std::pair<int, std::string_view>> segs) {
  Text t(1, '\0');
  for (auto& [a, s] : segs) t += chr(a) + chr(static_cast<int>(s.size())) + Text(s);
  return t;
}

}  // namespace zarn::screen::test
