// The form and help views of `zarn --show-form` and `zarn --show-help` on the in-memory display,
// through the screen-form database they build from the embedded resources: every form is drawn
// exactly as its coded lines say, from its @start row, with every @field cell blank; every help
// text shows its first page; a name with nothing filed rings the bell and ends with status 1.
#include "apps/resource_view_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/record_manager.h"
#include "platform/keyboard.h"
#include "screen/coded_line.h"
#include "screen/forms.h"
#include "screen/resource_notation.h"
#include "screen/screen.h"
#include "tests/support/test_platform.h"

namespace zarn::app {
namespace {

const Text kEsc = "\x1b";

// Keeps a copy of the screen memory each time the program waits for a key.
struct SnapshotDisplay : platform::Display {
  void present() override { shown.emplace_back(memory().begin(), memory().end()); }
  std::vector<Text> shown;
};

// A session on one home folder shared by every case, so that only the first builds the files.
struct ViewSession {
  explicit ViewSession(const std::filesystem::path& home) : dos(home) {}
  SnapshotDisplay display;
  platform::ScriptKeyboard keys;
  platform::RecordingSound sound;
  platform::FixedClock clock{{1990, 3, 15, 10, 30, 0}};
  platform::Memory memory;
  platform::RecordingPrinter printer;
  platform::Dos dos;
  Session session{{display, keys, dos, sound, clock, memory, printer}};
};

// The screen as the view should leave it, drawn straight from the coded lines.
struct Reference {
  Reference()
      : rm(ts.session, module_setting(ModuleKind::Launcher).records),
        scr(ts.session, rm, module_setting(ModuleKind::Launcher).screen) {}
  Text memory() const { return Text(ts.pf.display.memory().begin(), ts.pf.display.memory().end()); }
  void draw(int first_row, const std::vector<Text>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      scr.row = first_row + static_cast<int>(i);
      scr.col = 1;
      screen::draw_coded_line(scr, lines[i]);
    }
  }
  test::TestSession ts;
  engine::RecordManager rm;
  screen::Screen scr;
};

int cell(const Text& memory, int row, int col) {
  return static_cast<unsigned char>(
      memory[static_cast<std::size_t>(platform::Display::offset(row, col))]);
}
Text cells(const Text& memory, int row, int col, int n) {
  Text t;
  for (int i = 0; i < n; ++i) t += static_cast<char>(cell(memory, row, col + i));
  return t;
}
// The first cell of rows first to last where two screens differ, or "" when they do not.
std::string difference(const Text& got, const Text& want, int first = 1, int last = 25) {
  for (int r = first; r <= last; ++r)
    for (int c = 1; c <= 80; ++c) {
      const std::size_t at = static_cast<std::size_t>(platform::Display::offset(r, c));
      if (got.compare(at, 2, want, at, 2) != 0)
        return "row " + std::to_string(r) + ", column " + std::to_string(c) + ": code " +
               std::to_string(cell(got, r, c)) + " attribute " +
               std::to_string(static_cast<unsigned char>(got[at + 1])) + ", expected code " +
               std::to_string(cell(want, r, c)) + " attribute " +
               std::to_string(static_cast<unsigned char>(want[at + 1]));
    }
  return "";
}

class ResourceViews : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = std::make_unique<test::TempDir>();
    resources_ = std::make_unique<screen::ResourceSet>(screen::compile_embedded_resources());
  }
  static void TearDownTestSuite() {
    resources_.reset();
    home_.reset();
  }
  static const screen::ResourceSet& resources() { return *resources_; }
  static const std::filesystem::path& home() { return home_->path(); }

 private:
  static inline std::unique_ptr<test::TempDir> home_;
  static inline std::unique_ptr<screen::ResourceSet> resources_;
};

TEST_F(ResourceViews, EveryFormIsDrawnFromItsStartRowWithItsFieldsBlank) {
  const char* forms[] = {"MENU1-M", "MENU1-C", "MOUNT",        "APPLICATION",  "IM/EXPORT",
                         "PRINT-M", "PRINT-C", "ENVIRONMENT1", "ENVIRONMENT2", "REORG"};
  for (const char* name : forms) {
    SCOPED_TRACE(name);
    const screen::ResourceText* t = resources().find(screen::kFormKind, name);
    ASSERT_NE(t, nullptr);
    ViewSession v(home());
    v.keys.push("x");  // not Esc: the form stays
    v.keys.push(kEsc);
    EXPECT_EQ(run_resource_view(v.session, ResourceView::Form, name), 0) << v.session.end_message;
    EXPECT_EQ(v.sound.bells(), 0);
    EXPECT_TRUE(v.keys.empty());
    ASSERT_FALSE(v.display.shown.empty());
    const Text& shown = v.display.shown.back();

    Reference ref;
    ref.scr.screen_label = name;
    screen::draw_title_rows(ref.scr);
    ref.draw(t->start_row, t->text.lines);
    EXPECT_EQ(difference(shown, ref.memory()), "")
        << "the screen differs from the form's coded lines";
    for (const screen::ResourceField& f : t->fields)
      for (int c = f.col; c < f.col + f.len; ++c)
        EXPECT_TRUE(cell(shown, f.row, c) == 0 || cell(shown, f.row, c) == ' ')
            << f.name << ": row " << f.row << ", column " << c << " holds code "
            << cell(shown, f.row, c);
  }
  EXPECT_TRUE(std::filesystem::exists(home() / "ZRN20.DB"));
  EXPECT_TRUE(std::filesystem::exists(home() / "ZARN-SCR.T22"));
}

TEST_F(ResourceViews, EveryHelpTextShowsItsFirstPage) {
  int texts = 0;
  for (const screen::ResourceText& t : resources().texts) {
    if (t.text.kind != screen::kHelpKind) continue;
    ++texts;
    const Text& topic = t.text.name;
    SCOPED_TRACE(topic);
    ViewSession v(home());
    v.keys.push(kEsc);
    EXPECT_EQ(run_resource_view(v.session, ResourceView::Help, topic), 0) << v.session.end_message;
    EXPECT_EQ(v.sound.bells(), 0);
    ASSERT_EQ(v.display.shown.size(), 1u) << "help waits once, on its first page";
    const Text& page = v.display.shown[0];
    EXPECT_EQ(cells(page, 1, 63, 5), "HELP:");
    EXPECT_EQ(cells(page, 1, 69, static_cast<int>(topic.size())), topic);

    const bool more = t.text.lines.size() > static_cast<std::size_t>(screen::kHelpPageLines);
    Reference ref;
    const std::size_t n = std::min<std::size_t>(t.text.lines.size(), screen::kHelpPageLines);
    ref.draw(3, std::vector<Text>(t.text.lines.begin(),
                                  t.text.lines.begin() + static_cast<std::ptrdiff_t>(n)));
    if (!more) {
      // A single page waits with its first word on row 22 highlighted.
      platform::Display& d = ref.ts.pf.display;
      int c = 1;
      while (c <= 80 && d.char_at(22, c) <= 32) ++c;
      for (; c <= 80 && d.char_at(22, c) > 32; ++c)
        d.write_byte(platform::Display::offset(22, c) + 1, 112);
    }
    EXPECT_EQ(difference(page, ref.memory(), 3, 22), "");
    const std::string prompt = more ? "RETURN for more or ESC to exit..."
                                    : "Use any key to point to more help, then press RETURN...";
    EXPECT_EQ(cells(page, 24, 1, static_cast<int>(prompt.size())), prompt);
  }
  EXPECT_GT(texts, 0);
}

TEST_F(ResourceViews, NameWithNothingFiledRingsTheBellAndEndsWithStatusOne) {
  struct Case {
    ResourceView view;
    const char* name;
    const char* message;
  } cases[] = {
      {ResourceView::Form, "NO-SUCH-FORM", "ZARN-SCR.T22 holds no screen form named NO-SUCH-FORM"},
      {ResourceView::Form, "MENU1-MONOCHROME",
       "ZARN-SCR.T22 holds no screen form named MENU1-MONOCHROME"},
      {ResourceView::Help, "NO-SUCH-TOPIC", "ZARN-SCR.T22 holds no help text for NO-SUCH-TOPIC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewSession v(home());
    v.keys.push(kEsc);
    EXPECT_EQ(run_resource_view(v.session, c.view, c.name), 1);
    EXPECT_EQ(v.session.end_message, c.message);
    EXPECT_EQ(v.sound.bells(), 1);
    EXPECT_EQ(v.keys.pending(), 1u) << "it must not wait for a key";
    if (c.view == ResourceView::Form) {
      // The title rows and nothing else.
      for (int r = 3; r <= 25; ++r) EXPECT_EQ(v.display.row_text(r), Text(80, ' ')) << "row " << r;
    }
  }
}

}  // namespace
}  // namespace zarn::app
