// The screen-form database built from the resources compiled into the binary: every text reads
// back as compiled, and every form draws without a bell.
#include "screen/forms.h"
#include "screen/resource_notation.h"
#include "tests/screen/form_db_support.h"

namespace zarn::screen::test {
namespace {

class EmbeddedResources : public FormDbTest {};

TEST_F(EmbeddedResources, EveryTextReadsBackAndEveryFormDraws) {
  const auto texts = compile_embedded_resources().stored_texts();
  ASSERT_FALSE(texts.empty());
  build(texts);
  for (const auto& t : texts) {
    std::vector<Text> lines;
    {
      RaisedBase raised(block());
      auto first = find_stored_text(es.rm(), chr(t.kind) + pad(t.name, 12));
      ASSERT_TRUE(first) << t.name;
      read_stored_lines(es.rm(), *first, [&](const Text& l) {
        lines.push_back(l);
        return true;
      });
    }
    EXPECT_EQ(lines, t.lines) << t.name;
    if (t.kind == kFormKind) {
      scr->row = 2;
      draw_form(*scr, form_name(t.name));
      EXPECT_EQ(bells(), 0) << t.name;
    }
  }
}

}  // namespace
}  // namespace zarn::screen::test
