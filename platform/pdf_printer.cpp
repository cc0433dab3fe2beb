/*
 * Draws printed lines into a PDF with cairo and hands the result to a file or a command. line()
 * only collects runs together with the pitch that command() last chose; end_page() then has
 * draw_page() lay out the whole page at once, and begin() starts the document when the first page
 * is drawn. The PDF grows in memory and leaves it only in close(), which draws an unfinished page,
 * finishes the surface and calls deliver(). A failure goes through fail(), after which the job's
 * calls return false until close() resets the printer. lib() and fonts() load once per process and
 * report trouble through their problem strings, which are checked before use.
 */
#include "platform/pdf_printer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/printer_sink.h"

namespace zarn::platform {

namespace {

constexpr const char* kFamily = "DejaVu Sans Mono";
constexpr double kPoints = 72;           // to the inch
constexpr double kPica = 10;             // characters to the inch
constexpr double kLinesPerInch = 6;      // lines to the inch
constexpr int kGridColumns = 80;         // at pica: 8 inches, centred on the paper
constexpr double kSlant = 0.2;           // of blinking characters
constexpr double kReverseGray = 0.25;    // the dark of a reversed cell
constexpr double kUnderlineDrop = 0.09;  // below the baseline, in line heights
constexpr double kUnderlineWeight = 0.05;

// The libraries are loaded when the first page is drawn, not at each start of zarn: the
// commands that print nothing (find, apps, ...) do not pay for loading them and what they load.
// Each call the printer makes is looked up once.
#define ZARN_PDF_CALLS(X)                                                                        \
  X(cairo_create)                                                                                \
  X(cairo_destroy)                                                                               \
  X(cairo_fill) X(cairo_ft_font_face_create_for_ft_face) X(cairo_line_to) X(cairo_matrix_init)   \
      X(cairo_move_to) X(cairo_pdf_surface_create_for_stream) X(cairo_pdf_surface_set_metadata)  \
          X(cairo_rectangle) X(cairo_set_font_face) X(cairo_set_font_matrix)                     \
              X(cairo_set_line_width) X(cairo_set_source_rgb) X(cairo_show_page)                 \
                  X(cairo_show_text_glyphs) X(cairo_status) X(cairo_status_to_string)            \
                      X(cairo_stroke) X(cairo_surface_destroy) X(cairo_surface_finish)           \
                          X(cairo_surface_status) X(FcConfigSubstitute) X(FcDefaultSubstitute)   \
                              X(FcFontMatch) X(FcNameParse) X(FcPatternDestroy)                  \
                                  X(FcPatternGetString) X(FT_Get_Char_Index) X(FT_Init_FreeType) \
                                      X(FT_Load_Char) X(FT_New_Face)

// Each member is a pointer with the exact type of the header's function, so calls through it are
// type-checked like direct ones. The pointers may be null while problem is set, so problem has to
// be looked at before the first call.
struct Library {
  std::string problem;  // why the libraries cannot be used; empty when they can
#define ZARN_PDF_MEMBER(f) decltype(&::f) f = nullptr;
  ZARN_PDF_CALLS(ZARN_PDF_MEMBER)
#undef ZARN_PDF_MEMBER
};

// The static is initialised once, so a failed load is remembered as well: installing the libraries
// while the process runs changes nothing.
const Library& lib() {
  static const Library loaded = [] {
    Library l;
    std::vector<void*> handles;
    for (const char* name : {"libcairo.so.2", "libfontconfig.so.1", "libfreetype.so.6"}) {
      // RTLD_NOW resolves the library's symbols here, so a broken installation shows up as a load
      // error and not in the middle of a page. RTLD_LOCAL keeps its symbols out of the global
      // scope, which is why look_up() asks the handles.
      void* h = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (!h) {
        l.problem =
            std::string("the PDF libraries are not installed (Debian's libcairo2): ") + ::dlerror();
        return l;
      }
      handles.push_back(h);  // kept for the process's life
    }
    // Tries the handles in order and records only the first name that none of them has; later
    // misses leave that message alone.
    auto look_up = [&](const char* name, auto& call) {
      void* found = nullptr;
      for (void* h : handles)
        if ((found = ::dlsym(h, name))) break;
      if (!found && l.problem.empty()) l.problem = std::string("the PDF libraries lack ") + name;
      // Copies the address as bytes because C++ does not guarantee a cast from an object pointer
      // to a function pointer. It relies on both having the same size, as POSIX systems do.
      std::memcpy(&call, &found, sizeof call);
    };
#define ZARN_PDF_LOOK_UP(f) look_up(#f, l.f);
    ZARN_PDF_CALLS(ZARN_PDF_LOOK_UP)
#undef ZARN_PDF_LOOK_UP
    return l;
  }();
  return loaded;
}

// One face of the font, with the glyph of every character code.
struct Face {
  cairo_font_face_t* cairo = nullptr;
  // Indexed by the character code, not by Unicode. Entry 0 stays 0, and draw_page() replaces code
  // 0 by a blank before it looks here.
  std::array<unsigned long, 256> glyph{};
};

// The two faces, loaded once for the process, and the font's proportions in ems: the advance of
// a character, and how far the full block reaches above and below the baseline (a cell).
struct Fonts {
  std::string problem;  // why the font cannot be used; empty when it can
  Face regular, bold;
  // These proportions stand in when a glyph's metrics cannot be loaded; otherwise fonts() replaces
  // them with measured ones.
  double advance = 0.6, above = 0.94, below = 0.25;
};

std::string missing_font() {
  return std::string("the font ") + kFamily + " is not installed (Debian's fonts-dejavu-core)";
}

// The file fontconfig gives for the pattern, when it is of our family.
std::string font_file(const char* pattern) {
  FcPattern* p = lib().FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!p) return {};
  // Fontconfig needs both substitutions done on a pattern before FcFontMatch, or the match may be
  // wrong.
  lib().FcConfigSubstitute(nullptr, p, FcMatchPattern);
  lib().FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* match = lib().FcFontMatch(nullptr, p, &result);
  lib().FcPatternDestroy(p);
  if (!match) return {};
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  std::string found;
  // Fontconfig answers with the nearest font it has, even of another family, so the family name is
  // compared. Both strings belong to match, so the path is copied into found before match is
  // destroyed.
  if (lib().FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      lib().FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
      std::strcmp(reinterpret_cast<const char*>(family), kFamily) == 0)
    found = reinterpret_cast<const char*>(file);
  lib().FcPatternDestroy(match);
  return found;
}

// Opens a face; its problem, empty when it holds every glyph of the character set.
std::string open_face(FT_Library library, const char* pattern, bool bold, Face& face, FT_Face& ft) {
  const std::string file = font_file(pattern);
  if (file.empty() || lib().FT_New_Face(library, file.c_str(), 0, &ft) != 0) return missing_font();
  // A request for bold can be answered with the regular face of the same family, and the other way
  // round; the style flag tells them apart.
  if (bold != ((ft->style_flags & FT_STYLE_FLAG_BOLD) != 0))
    return std::string("the font ") + kFamily + (bold ? " Bold" : "") + " is not installed";
  for (int c = 1; c < 256; ++c) {
    face.glyph[static_cast<std::size_t>(c)] = lib().FT_Get_Char_Index(ft, cp437_glyph(c));
    // Index 0 is FreeType's missing glyph. Codes that map to a space are let through, since
    // nothing visible would be lost.
    if (face.glyph[static_cast<std::size_t>(c)] == 0 && cp437_glyph(c) != U' ')
      return "the font " + file + " has no glyph for character " + std::to_string(c);
  }
  face.cairo = lib().cairo_ft_font_face_create_for_ft_face(ft, 0);
  return {};
}

const Fonts& fonts() {
  static const Fonts loaded = [] {
    Fonts f;
    // Without the libraries the call pointers may be null, so nothing below may run.
    if (!lib().problem.empty()) {
      f.problem = lib().problem;
      return f;
    }
    FT_Library library = nullptr;
    if (lib().FT_Init_FreeType(&library) != 0) {
      f.problem = "the font library cannot start";
      return f;
    }
    // The faces live as long as the process: cairo keeps them in its caches.
    FT_Face regular = nullptr, bold = nullptr;
    f.problem = open_face(library, "DejaVu Sans Mono:style=Book", false, f.regular, regular);
    if (f.problem.empty())
      f.problem = open_face(library, "DejaVu Sans Mono:style=Bold", true, f.bold, bold);
    if (!f.problem.empty()) return f;
    // FT_LOAD_NO_SCALE gives metrics in font units, and dividing by the units per em makes them
    // independent of size: an advance of 1200 in a 2000-unit em is 0.6.
    const double em = regular->units_per_EM;
    if (lib().FT_Load_Char(regular, 'M', FT_LOAD_NO_SCALE) == 0)
      f.advance = static_cast<double>(regular->glyph->metrics.horiAdvance) / em;
    if (lib().FT_Load_Char(regular, 0x2588, FT_LOAD_NO_SCALE) == 0) {  // the full block
      const auto& m = regular->glyph->metrics;
      f.above = static_cast<double>(m.horiBearingY) / em;
      // The bearing is the part above the baseline, so the rest of the height lies below it: with
      // 2000 units per em, height 2380 and bearing 1880 give 0.94 above and 0.25 below.
      f.below = static_cast<double>(m.height - m.horiBearingY) / em;
    }
    return f;
  }();
  return loaded;
}

// Width and height in points: Letter is 612 by 792, A4 about 595.3 by 841.9.
std::pair<double, double> paper_size(Paper p) {
  if (p == Paper::Letter) return {8.5 * kPoints, 11 * kPoints};
  return {210 / 25.4 * kPoints, 297 / 25.4 * kPoints};
}

// Cairo calls this with each piece of the PDF as it is produced; closure is the string that
// collects them.
cairo_status_t append_to(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string upper(std::string_view t) {
  std::string u(t);
  // The cast matters: toupper() is undefined for the negative values a plain char can have.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

std::optional<Paper> paper_named(std::string_view name) {
  const std::string u = upper(name);
  if (u == "A4") return Paper::A4;
  if (u == "LETTER") return Paper::Letter;
  return std::nullopt;
}

// Reads NAME=number items separated by blanks: "cond=17.1 elite=12" gives COND 17.1 and ELITE 12.
// One malformed item rejects the whole text, while an empty text gives an empty table.
std::optional<std::vector<std::pair<std::string, double>>> pitches_named(std::string_view text) {
  std::vector<std::pair<std::string, double>> table;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    // find() returns npos for the last item, which min() turns into the end of the text.
    const std::size_t end = std::min(text.find(' ', i), text.size());
    const std::string_view item = text.substr(i, end - i);
    const std::size_t eq = item.find('=');
    if (eq == 0 || eq == std::string_view::npos) return std::nullopt;
    double cpi = 0;
    const std::string_view number = item.substr(eq + 1);
    const auto [rest, ec] = std::from_chars(number.data(), number.data() + number.size(), cpi);
    // The whole number must be consumed, so "12x" fails. The range is written as a negated
    // conjunction so that NaN, which from_chars accepts, is rejected too.
    if (ec != std::errc() || rest != number.data() + number.size() || !(cpi >= 1 && cpi <= 40))
      return std::nullopt;
    table.emplace_back(upper(item.substr(0, eq)), cpi);
    i = end;
  }
  return table;
}

std::unique_ptr<Printer> printer_for(const std::string& target, const PdfSettings& pdf) {
  // What follows the prefix may itself be a command target, so a PDF can be piped as well as
  // saved.
  if (target.starts_with("pdf:")) return std::make_unique<PdfPrinter>(target.substr(4), pdf);
  return std::make_unique<SinkPrinter>(target);
}

struct PdfPrinter::Document {
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // The context goes before the surface it draws on. Destroying an unfinished surface can still
  // write through append_to(), which works because bytes outlives this body.
  ~Document() {
    if (cr) lib().cairo_destroy(cr);
    if (surface) lib().cairo_surface_destroy(surface);
  }
  // Cairo's errors stick to the object they occur on, so one check after many calls covers them
  // all. Its create functions return an error object rather than null, so this also serves right
  // after creation.
  bool sound() const {
    return lib().cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
           lib().cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  }
};

PdfPrinter::PdfPrinter(std::string target, PdfSettings settings, std::chrono::milliseconds patience)
    : target_(std::move(target)), settings_(std::move(settings)), patience_(patience) {}

PdfPrinter::~PdfPrinter() = default;

std::string PdfPrinter::destination() const {
  if (is_command_target(target_)) return "the command " + target_.substr(1) + " (a PDF)";
  return "the PDF file " + shell_word(target_);
}

// Raw printer bytes have no place in the PDF and are dropped; the result only tells whether the
// job still stands.
bool PdfPrinter::write(std::string_view, const Interrupted&) { return !failed_; }

// Keeps the first problem, throws away the pages drawn so far and returns false so that callers
// can return its result directly.
bool PdfPrinter::fail(std::string problem) {
  if (problem_.empty()) problem_ = std::move(problem);
  failed_ = true;
  page_.clear();
  doc_.reset();
  return false;
}

bool PdfPrinter::begin() {
  if (failed_) return false;
  if (doc_) return true;
  // The last job's problem stays readable after close() and is cleared only when a new document
  // starts.
  problem_.clear();
  if (target_.empty() || target_ == "|")
    return fail("ZARN_PRINTER names no file or command after pdf:");
  const Fonts& f = fonts();
  if (!f.problem.empty()) return fail(f.problem);
  auto doc = std::make_unique<Document>();
  const auto [width, height] = paper_size(settings_.paper);
  // Cairo keeps the address of bytes, so the Document must not move in memory; handing the
  // unique_ptr to doc_ below leaves it in place.
  doc->surface = lib().cairo_pdf_surface_create_for_stream(append_to, &doc->bytes, width, height);
  lib().cairo_pdf_surface_set_metadata(doc->surface, CAIRO_PDF_METADATA_CREATOR, "ZARN");
  doc->cr = lib().cairo_create(doc->surface);
  if (!doc->sound()) return fail("the PDF cannot be made");
  doc_ = std::move(doc);
  return true;
}

bool PdfPrinter::line(int number, const std::vector<PrintedRun>& runs) {
  if (failed_) return false;
  // The pitch is stored with the line, so a later command() affects only the lines after it.
  page_.push_back({number, pitch_, runs});
  return true;
}

bool PdfPrinter::command(std::string_view name) {
  for (const auto& [command, cpi] : settings_.pitches)
    if (command == name) pitch_ = cpi;
  return !failed_;
}

bool PdfPrinter::end_page(int page_length) {
  if (failed_) return false;
  length_ = page_length;
  return draw_page(page_length);
}

bool PdfPrinter::draw_page(int page_length) {
  if (!begin()) return false;
  const Fonts& f = fonts();
  cairo_t* cr = doc_->cr;
  const auto [width, height] = paper_size(settings_.paper);
  int rows = std::max(page_length, 1);
  double widest = 0;
  for (const Line& l : page_) {
    // A line numbered beyond the page length makes the page longer, so that it is still drawn on
    // the paper.
    rows = std::max(rows, l.number);
    std::size_t cells = 0;
    for (const PrintedRun& r : l.runs) cells += r.text.size();
    widest = std::max(widest, static_cast<double>(cells) * kPoints / l.pitch);
  }
  const double grid = kGridColumns * kPoints / kPica;
  // One factor for the whole page keeps its lines aligned with each other. 100 characters at 10 to
  // the inch need 720 points, the grid has 576, so everything is narrowed to 0.8.
  const double squeeze = widest > grid ? grid / widest : 1;
  // Six lines to the inch unless the page is too long for the paper: on Letter, 66 rows get 12
  // points each, 72 rows get 11.
  const double line_height = std::min(kPoints / kLinesPerInch, height / rows);
  const double x0 = (width - grid) / 2;
  const double y0 = (height - rows * line_height) / 2;
  const double cell_ems = f.above + f.below;

  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string text;  // the characters drawn, for the file's text
  for (const Line& l : page_) {
    const double cell = kPoints / l.pitch * squeeze;
    const double top = y0 + (l.number - 1) * line_height;
    // Divides the line height as the full block divides around the baseline, so that blocks and
    // box lines of neighbouring rows meet.
    const double baseline = top + line_height * f.above / cell_ems;
    // Width and height scale separately, so a narrower pitch condenses the characters without
    // lowering them. At 10 to the inch a cell is 7.2 points, and with an advance of 0.6 the
    // horizontal scale is 12.
    const double x_scale = cell / f.advance, y_scale = line_height / cell_ems;
    std::size_t column = 0;
    for (const PrintedRun& run : l.runs) {
      const double x = x0 + static_cast<double>(column) * cell;
      const double run_width = static_cast<double>(run.text.size()) * cell;
      const bool reverse = run.effects & kReverse;
      // The dark cell is painted before the text, since later drawing covers earlier.
      if (reverse) {
        lib().cairo_set_source_rgb(cr, kReverseGray, kReverseGray, kReverseGray);
        lib().cairo_rectangle(cr, x, top, run_width, line_height);
        lib().cairo_fill(cr);
      }
      const double ink = reverse ? 1 : 0;
      lib().cairo_set_source_rgb(cr, ink, ink, ink);
      const Face& face = run.effects & kBold ? f.bold : f.regular;
      lib().cairo_set_font_face(cr, face.cairo);
      cairo_matrix_t m;
      // The slant is negative because y grows downwards in cairo: points above the baseline have
      // negative y and so move to the right.
      lib().cairo_matrix_init(&m, x_scale, 0, run.effects & kBlink ? -kSlant * y_scale : 0, y_scale,
                              0, 0);
      lib().cairo_set_font_matrix(cr, &m);
      glyphs.clear();
      clusters.clear();
      text.clear();
      for (std::size_t i = 0; i < run.text.size(); ++i) {
        // Blanks are drawn too, as the blank glyph: a reader then finds every blank in the text.
        const int c = static_cast<unsigned char>(run.text[i]) == 0
                          ? ' '
                          : static_cast<unsigned char>(run.text[i]);
        const std::string u = utf8(cp437_glyph(c));
        glyphs.push_back(
            {face.glyph[static_cast<std::size_t>(c)], x + static_cast<double>(i) * cell, baseline});
        // Ties the UTF-8 bytes of one character to its one glyph, so that copied or searched text
        // matches what is seen. The full block, for example, is 3 bytes and 1 glyph. The byte
        // counts must add up to the length of text, or cairo reports an error.
        clusters.push_back({static_cast<int>(u.size()), 1});
        text += u;
      }
      if (!glyphs.empty())
        lib().cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs.data(),
                                     static_cast<int>(glyphs.size()), clusters.data(),
                                     static_cast<int>(clusters.size()),
                                     static_cast<cairo_text_cluster_flags_t>(0));
      // Drawn in the ink colour still set, so it is white in a reversed run. At 12 points it lies
      // 1.08 below the baseline and is 0.6 thick.
      if (run.effects & kUnderline) {
        const double y = baseline + line_height * kUnderlineDrop;
        lib().cairo_set_line_width(cr, line_height * kUnderlineWeight);
        lib().cairo_move_to(cr, x, y);
        lib().cairo_line_to(cr, x + run_width, y);
        lib().cairo_stroke(cr);
      }
      column += run.text.size();
    }
  }
  // Runs even when no line was collected, so an empty page comes out blank and the page count
  // stays right.
  lib().cairo_show_page(cr);
  page_.clear();
  if (!doc_->sound())
    return fail(std::string("the PDF cannot be made: ") +
                lib().cairo_status_to_string(lib().cairo_surface_status(doc_->surface)));
  return true;
}

bool PdfPrinter::deliver(const std::string& pdf, const Interrupted& interrupted) {
  if (is_command_target(target_)) {
    SinkPrinter command(target_, patience_);
    // Both steps must succeed: the command may take all the bytes and still fail at its end. Its
    // problem is copied before the SinkPrinter goes out of scope.
    if (command.write(pdf, interrupted) && command.close(interrupted)) return true;
    problem_ = command.problem();
    return false;
  }
  try {
    TextOutput out(target_);
    out.write(pdf);
    // Closed explicitly inside the try, so that a DosError raised while closing becomes the
    // problem text too.
    out.close();
    return true;
  } catch (const DosError& e) {
    problem_ = e.what();
    return false;
  }
}

bool PdfPrinter::close(const Interrupted& interrupted) {
  bool ok = !failed_;
  // The page under way when the job ended: at the length of the pages before it.
  if (ok && !page_.empty()) ok = draw_page(length_);
  std::string pdf;
  if (ok && doc_) {
    // The context is released before the surface is finished, and exchange() leaves null behind so
    // that ~Document() does not destroy it again.
    lib().cairo_destroy(std::exchange(doc_->cr, nullptr));
    // Finishing writes the end of the PDF through append_to(), so bytes is complete only after
    // this call and must not be taken earlier.
    lib().cairo_surface_finish(doc_->surface);
    if (lib().cairo_surface_status(doc_->surface) != CAIRO_STATUS_SUCCESS)
      ok = fail("the PDF cannot be made");
    else pdf = std::move(doc_->bytes);
  }
  doc_.reset();
  page_.clear();
  // Makes the printer ready for another job whatever the outcome; problem_ is kept for the caller
  // to read.
  failed_ = false;
  if (!ok) return false;
  // A job without pages made no document, which counts as success and leaves the target untouched.
  return pdf.empty() || deliver(pdf, interrupted);
}

}  // namespace zarn::platform
