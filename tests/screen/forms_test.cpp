/*
 * Draws stored forms and the two title rows on a screen and checks the cells, the drawing position
 * and the shared pool. A form starts on the row below the screen's current row, so drawing the
 * title rows first, which ends on row 2, puts it on row 3. Its lines pass through pool entries 741
 * to 800, which are empty again afterwards. A form that is not found rings the bell and changes
 * nothing on the screen.
 */
#include "screen/forms.h"

#include "screen/video.h"
#include "tests/screen/form_db_support.h"

namespace zarn::screen::test {
namespace {

std::vector<Text> numbered(int n) {
  std::vector<Text> v;
  for (int i = 1; i <= n; ++i) v.push_back("Line " + std::to_string(i));
  return v;
}

class Forms : public FormDbTest {
 protected:
  // The names are chosen to collide: TEST exists as form and as help, and MENU1-CX begins with
  // MENU1-C, so a lookup that ignored the kind or the length could draw the wrong text.
  void SetUp() override {
    build({
        {kFormKind,
         "TEST",
         {"Line one", segmented({{4, "Name:"}, {0, " "}, {112, "____"}}), "", "Last line"}},
        {kFormKind, "MENU1-C", {"Colour menu"}},
        {kFormKind, "MENU1-CX", {"Not this one"}},
        {kFormKind, "EMPTY", {}},
        {kHelpKind, "TEST", {"Help, not the form"}},
        {kFormKind, "HUGE", numbered(70)},
    });
  }
};

TEST_F(Forms, FormAfterTheTitleRowsStartsOnRowThree) {
  scr->screen_label = "  TESTING";
  draw_title_rows(*scr);
  draw_form(*scr, form_name("TEST"));
  EXPECT_EQ(row(3), "Line one");
  EXPECT_TRUE(attrs(3, 1, 8, 3));
  EXPECT_EQ(cells(4, 1, 10), "Name: ____");
  EXPECT_TRUE(attrs(4, 1, 5, 4));
  EXPECT_TRUE(attrs(4, 7, 4, 112));
  // The form's third line is empty but still takes a row, which is filled with NULs; that puts the
  // fourth line on row 6.
  EXPECT_EQ(cells(5, 1, 80), Text(80, '\0'));
  EXPECT_EQ(row(6), "Last line");
  EXPECT_EQ(scr->row, 6);  // the row of the last line drawn
  EXPECT_EQ(scr->col, 1);
  EXPECT_EQ(scr->attr, 3);
  EXPECT_EQ(bells(), 0);
  EXPECT_EQ(block().descriptor_base(), 512);
}

TEST_F(Forms, StagingEntriesAreEmptyAfterwards) {
  for (int i = 741; i <= 800; ++i) block().pool[i].clear();
  // Entry 740 lies just below the staging range and must survive the clearing.
  Text cache_top = block().pool[740];
  scr->row = 10;
  draw_form(*scr, form_name("TEST"));
  EXPECT_EQ(row(11), "Line one");
  for (int i = 741; i <= 800; ++i) EXPECT_TRUE(block().pool[i].empty()) << i;
  EXPECT_EQ(block().pool[740], cache_top);
}

TEST_F(Forms, NameIsMatchedWithItsKindAndLength) {
  scr->row = 2;
  draw_form(*scr, form_name("MENU1-C"));
  EXPECT_EQ(row(3), "Colour menu");
  scr->row = 2;
  draw_form(*scr, form_name("EMPTY"));
  EXPECT_EQ(scr->row, 2);
  // A form without lines draws nothing and clears nothing, so the earlier form is still on row 3
  // and the current row stays 2.
  EXPECT_EQ(row(3), "Colour menu");
}

TEST_F(Forms, MissingFormRingsOneBellAndDrawsNothing) {
  print_at(d(), "untouched", 3, 1, 7);
  // The copy covers the display memory as a whole, so a stray write outside row 3 would be noticed
  // too.
  auto before = d().memory();
  scr->row = 2;
  draw_form(*scr, form_name("NOSUCH"));
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(d().memory(), before);
  EXPECT_EQ(scr->row, 2);
  EXPECT_EQ(block().descriptor_base(), 512);
}

// More lines than the staging entries hold: the first 60 are drawn (as far as the screen goes).
TEST_F(Forms, OverlongFormIsCutToTheStagingRoom) {
  scr->row = 0;
  draw_form(*scr, form_name("HUGE"));
  EXPECT_EQ(row(1), "Line 1");
  EXPECT_EQ(row(25), "Line 25");
  // The row counts on past the bottom of the screen, from 0 to 60 for the 60 lines taken, so a
  // caller must set it again before drawing more.
  EXPECT_EQ(scr->row, 60);
  for (int i = 741; i <= 800; ++i) EXPECT_TRUE(block().pool[i].empty()) << i;
}

TEST_F(Forms, TitleRows) {
  struct Case {
    ModuleKind kind;
    int segment;
    // The bar has attribute 1 just for kind M on the colour segment 0xB800; on the monochrome
    // segment 0xB000, and for kinds O and R, it is 4.
    int bar;
  } cases[] = {
      {ModuleKind::M, 0xB800, 1},
      {ModuleKind::M, 0xB000, 4},
      {ModuleKind::O, 0xB800, 4},
      {ModuleKind::R, 0xB800, 4},
  };
  for (auto& c : cases) {
    es.module = c.kind;
    block().video_segment = c.segment;
    // The screen is made anew after the module kind and segment are set, so that it is constructed
    // under them.
    make();
    scr->screen_label = "APPLICATION";
    draw_title_rows(*scr);
    EXPECT_EQ(cells(1, 1, 17), "    ZARN    BOOKS");
    // The label's 11 characters fill columns 69 to 79, and column 80 stays blank.
    EXPECT_EQ(cells(1, 69, 12), "APPLICATION ");
    EXPECT_TRUE(attrs(1, 1, 17, 4));
    EXPECT_TRUE(attrs(1, 69, 11, 4));
    EXPECT_EQ(cells(2, 1, 80), Text(12, '\xB2') + Text(56, '\xB1') + Text(12, '\xB2'));
    EXPECT_TRUE(attrs(2, 1, 80, c.bar));
    EXPECT_EQ(scr->row, 2);
    EXPECT_EQ(scr->attr, c.bar);
  }
}

// Without the screen-form database open, forms ring the bell and never reach the application.
TEST(FormsWithoutDatabase, RingTheBell) {
  // This test opens its own session because the form fixture would build the database.
  zarn::test::EngineSession es(ModuleKind::M, "BOOKS");
  Screen scr(es.session, es.rm(), es.setting().screen);
  scr.row = 2;
  draw_form(scr, form_name("TEST"));
  EXPECT_EQ(es.pf.sound.bells(), 1);
  // The failed lookup must not create the application's data file as a side effect.
  EXPECT_FALSE(es.pf.dos.exists("BOOKS.T22"));
}

}  // namespace
}  // namespace zarn::screen::test
