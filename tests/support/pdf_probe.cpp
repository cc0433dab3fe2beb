/*
 * Turns PDFs and raw printer bytes into forms that tests can compare. Text from either source goes
 * through the same page splitting and normalizing, so both yield pages of lines free of margin and
 * blank lines. Fonts and document information come back as the tools print them. For graphics, a
 * page is rendered to gray pixels, which can then be grouped into horizontal bands of ink.
 */
#include "tests/support/pdf_probe.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "platform/host_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"
#include "tests/support/zarn_process.h"

namespace zarn::test {

namespace {

// Strips trailing blanks, drops empty lines and removes the indent shared by the rest, so only
// relative positions count: indents of 3 and 5 become 0 and 2.
std::vector<std::string> normalized(const std::string& page) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  for (std::string l; std::getline(in, l);) {
    while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.pop_back();
    if (!l.empty()) lines.push_back(l);
  }
  // Each kept line ends in a character other than a blank, so the search below finds a column.
  // With no lines kept, common stays npos and nothing is erased.
  std::size_t common = std::string::npos;
  for (const auto& l : lines) common = std::min(common, l.find_first_not_of(' '));
  for (auto& l : lines) l.erase(0, common);
  return lines;
}

std::vector<std::vector<std::string>> split_pages(const std::string& text, bool last_fed) {
  std::vector<std::vector<std::string>> pages;
  std::size_t start = 0;
  for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(normalized(text.substr(start, ff - start)));
  // With last_fed, a final form feed ends the last page and opens no other: "a\fb\f" gives two
  // pages, but three without it, the last one empty.
  if (!last_fed || start < text.size()) pages.push_back(normalized(text.substr(start)));
  return pages;
}

std::string checked(const ProcessResult& r, const std::string& what) {
  if (r.status != 0) throw std::runtime_error(what + " failed: " + r.err);
  return r.out;
}

}  // namespace

std::string poppler_missing() {
  for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo", "pdftoppm"}) {
    try {
      // A tool that cannot be started is expected to throw, which is reported apart from one that
      // starts and returns a nonzero status.
      if (run_process(tool, {"-v"}).status != 0) return std::string(tool) + " does not run";
    } catch (const std::exception&) {
      return std::string(tool) + " is not installed (Debian's poppler-utils)";
    }
  }
  return {};
}

std::vector<std::vector<std::string>> pdf_pages(const std::filesystem::path& pdf) {
  // The physical layout at the pitch of a printer's pica (7.2 points), so that runs of blanks
  // come back as they were printed. pdftotext ends every page with a form feed.
  return split_pages(
      checked(run_process("pdftotext", {"-layout", "-fixed", "7.2", pdf.string(), "-"}),
              "pdftotext"),
      true);
}

std::vector<std::vector<std::string>> byte_pages(const Text& printed) {
  // Each line's characters as the screen shows them; the line ends and form feeds stay, and the
  // zero bytes of effect sequences go.
  std::string text;
  std::size_t start = 0;
  // Running one step past the end flushes a last line that has no terminator.
  for (std::size_t i = 0; i <= printed.size(); ++i) {
    if (i < printed.size() && printed[i] != '\f' && printed[i] != '\r' && printed[i] != '\n')
      continue;
    Text chars(std::string_view(printed).substr(start, i - start));
    std::erase(chars, '\0');
    text += platform::encode_line(chars, platform::TextEncoding::Utf8);
    // CR and LF each become a newline, so a CR LF pair adds an empty line, which normalized drops.
    if (i < printed.size()) text += printed[i] == '\f' ? '\f' : '\n';
    start = i + 1;
  }
  return split_pages(text, true);
}

std::string pdf_fonts(const std::filesystem::path& pdf) {
  return checked(run_process("pdffonts", {pdf.string()}), "pdffonts");
}

std::string pdf_info(const std::filesystem::path& pdf) {
  return checked(run_process("pdfinfo", {pdf.string()}), "pdfinfo");
}

GrayPage render_page(const std::filesystem::path& pdf, int page, int dpi) {
  // The image is read into memory before dir goes out of scope at the return.
  TempDir dir;
  const auto base = dir.path() / "page";
  const std::string n = std::to_string(page);
  checked(run_process("pdftoppm", {"-gray", "-r", std::to_string(dpi), "-f", n, "-l", n,
                                   "-singlefile", pdf.string(), base.string()}),
          "pdftoppm");
  const std::string pgm = file_contents(base.string() + ".pgm");
  // P5, width, height, maximum, one blank, then the bytes.
  std::istringstream in(pgm);
  std::string magic;
  int max = 0;
  GrayPage g;
  in >> magic >> g.width >> g.height >> max;
  // Exactly one separator byte is skipped, since the first pixel may itself have the value of a
  // blank. The stream position is then the offset of the pixel data.
  in.get();
  if (magic != "P5" || max != 255) throw std::runtime_error("pdftoppm wrote no gray image");
  const auto at = static_cast<std::size_t>(in.tellg());
  g.pixels.assign(pgm.begin() + static_cast<std::ptrdiff_t>(at), pgm.end());
  if (g.pixels.size() != static_cast<std::size_t>(g.width * g.height))
    throw std::runtime_error("pdftoppm's image is cut short");
  return g;
}

std::vector<Band> ink_bands(const GrayPage& page, int gap) {
  std::vector<Band> bands;
  // Starting at gap makes the first row with ink open a band, so bands.back() below has an element
  // to refer to.
  int empty_rows = gap;
  for (int y = 0; y < page.height; ++y) {
    int left = page.width, right = -1, run = 0, longest = 0;
    long ink = 0;
    for (int x = 0; x < page.width; ++x) {
      if (!page.dark(x, y)) {
        run = 0;
        continue;
      }
      ++ink;
      left = std::min(left, x);
      right = std::max(right, x);
      longest = std::max(longest, ++run);
    }
    if (ink == 0) {
      ++empty_rows;
      continue;
    }
    // Fewer than gap empty rows do not split a band: with gap 3, ink on rows 10 and 13 is one
    // band, on rows 10 and 14 two.
    if (empty_rows >= gap) bands.push_back({y, y, left, right, 0, 0});
    empty_rows = 0;
    Band& b = bands.back();
    b.bottom = y;
    b.left = std::min(b.left, left);
    b.right = std::max(b.right, right);
    b.ink += ink;
    // This is the longest unbroken run within a single row, which tells a ruled line from text
    // with as much ink.
    b.longest_run = std::max(b.longest_run, longest);
  }
  return bands;
}

}  // namespace zarn::test
