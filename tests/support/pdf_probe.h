// What poppler's tools (Debian's poppler-utils) read back from a PDF the printer made, for tests:
// the text of each page, the fonts, the page count and size, and a page's pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace zarn::test {

// Empty when pdftotext, pdffonts, pdfinfo and pdftoppm can be run; otherwise why not.
std::string poppler_missing();

// Each page's text as pdftotext -layout gives it (at the pica pitch), normalized for comparing: every line without
// its trailing blanks, empty lines left out, and the blanks all lines of the page begin with cut.
std::vector<std::vector<std::string>> pdf_pages(const std::filesystem::path& pdf);
// The same normalization of the pages a byte printer got (form feeds between them), their
// characters in code page 437 turned into Unicode as the screen shows them; zero bytes (the
// effect sequences of the shipped environment) are left out.
std::vector<std::vector<std::string>> byte_pages(const Text& printed);

// pdffonts' table and pdfinfo's report.
std::string pdf_fonts(const std::filesystem::path& pdf);
std::string pdf_info(const std::filesystem::path& pdf);

// A page rendered in gray by pdftoppm at `dpi`.
struct GrayPage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, 0 black to 255 white
  bool dark(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] < 128; }
};
GrayPage render_page(const std::filesystem::path& pdf, int page, int dpi);

// The bands of rows that hold ink, from the top: each band a printed line. Bands fewer than
// `gap` empty rows apart are one (a line and the rule under it).
struct Band {
  int top, bottom;  // rows, inclusive
  int left, right;  // the ink's extent, inclusive
  long ink;         // dark pixels
  int longest_run;  // the longest horizontal run of dark pixels in one row
};
std::vector<Band> ink_bands(const GrayPage& page, int gap = 1);

}  // namespace zarn::test
