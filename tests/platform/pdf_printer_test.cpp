/*
 * Prints short jobs through PdfPrinter into a temporary folder and reads the result back through
 * the probe helpers, as page texts, a font list, page facts or rendered pixels. A job is a run of
 * line() calls, with end_page() between pages, and close() delivers it; a PDF is parsed only after
 * close() has returned true. The printer takes a new job even after a failed close(). The last
 * test prints nothing and checks how settings and destinations are read.
 */
#include "platform/pdf_printer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "platform/file_layer.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/test_platform.h"

namespace zarn::platform {
namespace {

namespace fs = std::filesystem;
using R = PrintedRun;

struct PdfPrinterTest : ::testing::Test {
  test::TempDir dir;
  fs::path file = dir.path() / "out.pdf";
  void SetUp() override {
    // A skip in SetUp() keeps the test body from running, so the fixture's tests are skipped, not
    // failed, where the PDF tools are missing.
    if (const std::string why = test::poppler_missing(); !why.empty())
      GTEST_SKIP() << "no PDF checks here: " << why;
  }
  // The files of the folder, by name.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    // Entries come in no fixed order; comparing more than one name would need a sort first.
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
    return names;
  }
};

TEST_F(PdfPrinterTest, EveryCharacterComesBackAsItsGlyphInTheEmbeddedFont) {
  PdfPrinter p(file.string(), {});
  std::vector<std::string> want;
  std::string row, glyphs;
  int n = 1;
  for (int c = 1; c < 255; ++c) {
    if (c == ' ') continue;
    row += static_cast<char>(c);
    glyphs += utf8(cp437_glyph(c));
    // The codes 1 to 254 without the blank are 253 characters: seven rows of 32 and a last one of
    // 29, which only the test for 254 flushes. The size is taken from row, one byte a character,
    // as glyphs is UTF-8 and longer.
    if (row.size() == 32 || c == 254) {
      ASSERT_TRUE(p.line(n, {R{0, row}}));
      n += 2;
      want.push_back(glyphs);
      row.clear();
      glyphs.clear();
    }
  }
  ASSERT_TRUE(p.end_page(66));
  ASSERT_TRUE(p.close());
  EXPECT_EQ(test::pdf_pages(file), std::vector<std::vector<std::string>>{want});
  const std::string fonts = test::pdf_fonts(file);
  EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
  // Every font of the file is embedded (the "emb" column).
  std::istringstream rows(fonts);
  std::string line;
  std::getline(rows, line);
  std::getline(rows, line);
  int listed = 0;
  for (; std::getline(rows, line); ++listed)
    EXPECT_NE(line.find(" yes "), std::string::npos) << line;
  EXPECT_GT(listed, 0);
}

TEST_F(PdfPrinterTest, BoldUnderlinedAndReversedLinesShowInThePixels) {
  PdfPrinter p(file.string(), {});
  const std::string text = "Hello World";
  // A blank line between the styles keeps their ink apart, so that each gives a band of its own.
  p.line(10, {R{0, text}});
  p.line(12, {R{PagePrinter::kBold, text}});
  p.line(14, {R{PagePrinter::kUnderline, text}});
  p.line(16, {R{PagePrinter::kReverse, text}});
  p.end_page(66);
  ASSERT_TRUE(p.close());
  const test::GrayPage page = test::render_page(file, 1, 144);
  const std::vector<test::Band> bands = test::ink_bands(page, 8);  // a line is 24 rows
  ASSERT_EQ(bands.size(), 4u);
  const test::Band &plain = bands[0], &bold = bands[1], &under = bands[2], &reverse = bands[3];
  const int width = plain.right - plain.left;
  EXPECT_GT(bold.ink, plain.ink * 5 / 4) << "bold carries more ink";
  // Eleven characters share the width, so a stroke within one letter stays far below a quarter of
  // it; only a rule carried on across the cells, the blank included, reaches nine tenths.
  EXPECT_LT(plain.longest_run, width / 4);
  EXPECT_GE(under.longest_run, width * 9 / 10) << "a rule under the characters";
  const long cell =
      static_cast<long>(reverse.right - reverse.left + 1) * (reverse.bottom - reverse.top + 1);
  EXPECT_GT(reverse.ink, cell * 3 / 5) << "a dark cell";
}

TEST_F(PdfPrinterTest, PagesAreOfThePaperSize) {
  // A4 is 210 x 297 mm, and 210 / 25.4 * 72 gives 595.276 points; Letter is 8.5 x 11 inches, so
  // 612 x 792.
  for (const auto& [paper, size] : {std::pair{Paper::A4, "595.276 x 841.89 pts (A4)"},
                                    std::pair{Paper::Letter, "612 x 792 pts (letter)"}}) {
    PdfPrinter p(file.string(), {paper});
    for (int i = 0; i < 3; ++i) {
      p.line(1, {R{0, "page"}});
      p.end_page(66);
    }
    ASSERT_TRUE(p.close());
    const std::string info = test::pdf_info(file);
    EXPECT_NE(info.find(size), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  }
}

TEST_F(PdfPrinterTest, AWideOrCondensedLineIsNeverCutOff) {
  PdfSettings settings;
  settings.pitches = {{"SMALL", 17}};
  PdfPrinter p(file.string(), settings);
  // At 17 characters an inch, 132 take about 7.8 inches and fit across A4 or Letter; 200 would
  // take about 11.8, so that line has to be set narrower still.
  const std::string condensed(132, 'c'), wide(200, 'w');
  p.command("SMALL");
  p.line(1, {R{0, condensed}});
  p.end_page(66);
  p.command("NORMAL");  // not in this table: the pitch stays
  p.line(1, {R{0, condensed}});
  p.line(3, {R{0, wide}});
  p.end_page(66);
  ASSERT_TRUE(p.close());
  EXPECT_EQ(test::pdf_pages(file),
            (std::vector<std::vector<std::string>>{{condensed}, {condensed, wide}}));
  for (int n : {1, 2}) {
    const test::GrayPage page = test::render_page(file, n, 72);
    for (const test::Band& b : test::ink_bands(page)) {
      EXPECT_GT(b.left, 0);
      EXPECT_LT(b.right, page.width - 1);
    }
  }
}

TEST_F(PdfPrinterTest, AJobIsWrittenWholeOrNotAtAll) {
  std::ofstream(file, std::ios::binary) << "the PDF of the last job";
  PdfPrinter p(file.string(), {});
  p.line(1, {R{0, "lost"}});
  p.end_page(66);
  // Armed only now and disarmed right after close(), so the failure falls on delivering the job
  // and not on the checks or the next job.
  file_layer::arm(file_layer::FaultPlan::fail_at(file_layer::Op::Sync, 1, EIO));
  EXPECT_FALSE(p.close());
  file_layer::disarm();
  EXPECT_NE(p.problem(), "");
  EXPECT_EQ(test::file_contents(file), "the PDF of the last job");
  EXPECT_EQ(files(), std::vector<std::string>{"out.pdf"});  // no draft left beside it

  // The next job replaces the file.
  p.line(1, {R{0, "kept"}});
  // No end_page() came first, so close() delivers the open page too; "lost" from the failed job
  // must not turn up beside it.
  ASSERT_TRUE(p.close());
  EXPECT_EQ(test::pdf_pages(file), std::vector<std::vector<std::string>>{{"kept"}});

  PdfPrinter nowhere((dir.path() / "no-such-folder" / "out.pdf").string(), {});
  nowhere.line(1, {R{0, "x"}});
  EXPECT_FALSE(nowhere.close());
  EXPECT_NE(nowhere.problem().find("no-such-folder"), std::string::npos) << nowhere.problem();

  fs::remove(file);
  PdfPrinter idle(file.string(), {});
  EXPECT_TRUE(idle.command("CONDENSED"));
  EXPECT_TRUE(idle.close());  // nothing printed: nothing written
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(PdfPrinterTest, ACommandIsFedTheWholePdf) {
  PdfPrinter p("|cat > '" + file.string() + "'", {});
  EXPECT_EQ(p.destination(), "the command cat > '" + file.string() + "' (a PDF)");
  p.line(1, {R{0, "through a pipe"}});
  p.end_page(66);
  ASSERT_TRUE(p.close());
  EXPECT_EQ(test::pdf_pages(file), std::vector<std::vector<std::string>>{{"through a pipe"}});

  PdfPrinter failing("|cat > /dev/null; exit 3", {});
  failing.line(1, {R{0, "x"}});
  EXPECT_FALSE(failing.close());
  EXPECT_EQ(failing.problem(), "the command exited with status 3");
}

TEST(PdfSettings, PaperAndPitchesAreReadFromTheirSettings) {
  EXPECT_EQ(paper_named("a4"), Paper::A4);
  EXPECT_EQ(paper_named("Letter"), Paper::Letter);
  EXPECT_EQ(paper_named("legal"), std::nullopt);
  using Table = std::vector<std::pair<std::string, double>>;
  // Names come back in upper case. An empty setting is a valid table without entries, whereas a
  // bad entry gives nullopt.
  EXPECT_EQ(pitches_named("CONDENSED=17.1  elite=12"), (Table{{"CONDENSED", 17.1}, {"ELITE", 12}}));
  EXPECT_EQ(pitches_named(""), Table{});
  for (const char* bad : {"CONDENSED", "=12", "WIDE=0", "WIDE=99", "WIDE=12x"})
    EXPECT_EQ(pitches_named(bad), std::nullopt) << bad;
  // The pdf: prefix picks the PDF printer; a name ending in .pdf alone does not.
  EXPECT_NE(dynamic_cast<PdfPrinter*>(printer_for("pdf:x.pdf", {}).get()), nullptr);
  EXPECT_EQ(dynamic_cast<PdfPrinter*>(printer_for("x.pdf", {}).get()), nullptr);
}

}  // namespace
}  // namespace zarn::platform
