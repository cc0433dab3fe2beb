// Printing to the PDF printer as a user does it (F8 with ZARN_PRINTER=pdf:FILE): the PDF holds
// the same pages as the bytes a byte printer gets for the same job, their characters as the
// screen shows them, in the embedded font, with the effects drawn.
#include "tests/flow/print_flow.h"

#include "platform/pdf_printer.h"
#include "tests/support/pdf_probe.h"

namespace zarn::test {
namespace {

namespace fs = std::filesystem;

// A segmented coded line from (attribute, text) runs.
Text coded(std::initializer_list<std::pair<int, Text>> runs) {
  Text t(1, '\0');
  for (const auto& [a, text] : runs) t += chr(a) + chr(static_cast<int>(text.size())) + text;
  return t;
}

struct PdfFlow : ::testing::Test {
  void SetUp() override {
    if (const std::string why = poppler_missing(); !why.empty())
      GTEST_SKIP() << "no PDF checks here: " << why;
  }
  // The collection printed with a title block, page numbers and a title: the thoughts' lines.
  const std::vector<std::vector<Text>> thoughts = {
      {"Caf\x82 cr\x8Ame br\x81l\x82\x65", "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"},
      {"plain line", "", coded({{11, "bold line"}}), "", coded({{1, "underlined line"}}), "",
       coded({{3, "normal again"}}), "\\S1", "spaced", "\\LEFT 4", "indented"},
      std::vector<Text>(70, "a page and more"),
  };
  void print(PrintRun& g) {
    std::vector<int> collection;
    for (const auto& lines : thoughts) collection.push_back(g.add(lines));
    g.collection = collection;
    g.print_with("Notes", {{"C", ""}, {"1", ""}, {"7", ""}});
    g.run();
  }
};

TEST_F(PdfFlow, ThePdfHoldsThePagesTheFormatterMade) {
  PrintRun bytes;
  print(bytes);
  ASSERT_EQ(bytes.row(25), "*** END OF PRINTING ***");

  PrintRun g;
  const fs::path file = g.f.t.pf.home.path() / "notes.pdf";
  platform::PdfPrinter pdf(file.string(), {});
  g.printer.through = &pdf;
  print(g);
  EXPECT_TRUE(g.row(25).starts_with("*** END OF PRINTING ***        Sent to ")) << g.row(25);
  EXPECT_EQ(g.printer.output, "");  // never an escape byte

  const auto pages = byte_pages(bytes.printer.output);
  // The long thought, its lines spaced by the \S1 of the thought before, takes three pages.
  EXPECT_EQ(pages.size(), 5u);
  EXPECT_EQ(pdf_pages(file), pages);
  EXPECT_NE(pdf_info(file).find("Pages:           5"), std::string::npos);
  const std::string fonts = pdf_fonts(file);
  EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSansMono-Bold"), std::string::npos) << fonts;

  // Page 2 ends in the plain, bold and underlined lines, each a line apart, then the two lines
  // that follow each other and the indented one.
  const std::vector<Band> bands = ink_bands(render_page(file, 2, 144), 8);  // a line: 24 rows
  ASSERT_GE(bands.size(), 5u);
  const std::size_t n = bands.size();
  const Band &plain = bands[n - 5], &bold = bands[n - 4], &under = bands[n - 3];
  const int letter = (plain.right - plain.left) / 10;  // "plain line"
  EXPECT_GT(bold.ink, plain.ink * 5 / 4) << "bold carries more ink";
  EXPECT_LT(plain.longest_run, letter * 2);
  EXPECT_GE(under.longest_run, letter * 14) << "a rule under the 15 characters";
}

TEST_F(PdfFlow, APdfThatCannotBeWrittenIsNotAvailableAndLeavesNothing) {
  PrintRun g;
  const fs::path folder = g.f.t.pf.home.path() / "no-such-folder";
  platform::PdfPrinter pdf((folder / "notes.pdf").string(), {});
  g.printer.through = &pdf;
  g.current = g.add({"text"});
  g.print_with("");
  g.run();
  EXPECT_EQ(g.row(25), "PRINTER NOT AVAILABLE");
  EXPECT_EQ(g.f.t.row(18).substr(35, 4), "    ");  // no copy was taken
  EXPECT_EQ(g.f.t.pf.display.cursor_row(), 20);    // back at the option prompt
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace zarn::test
