// The PDF printer (ZARN_PRINTER=pdf:FILE, or pdf:|COMMAND to hand the PDF to a command such as
// lp): a page printer. Every page the page formatter ends becomes a page of the paper size, its
// lines in DejaVu Sans Mono (it has every glyph of code page 437; the glyphs used are embedded)
// on the grid a dot-matrix printer prints: 10 characters to the inch and the page's lines 6 to
// the inch when the paper holds them (66 lines on 11 inches), closer when it does not. 80
// columns stand centred on the paper; a page whose widest line does not fit is drawn narrower
// as a whole, so that nothing is cut off. The effects: high intensity in the bold face,
// underline a rule under the characters, reverse light characters on a dark cell, blink
// slanted. A printer command whose name the pitch table holds (CONDENSED=17, NORMAL=10 unless
// the user names others) sets the characters per inch of the lines after it, for this printer's
// life, as a printer keeps its pitch.
//
// A job is written whole at its close: a file is written beside its name and put in its place
// (nothing half-written is ever left under the name; each job replaces the file), a command is
// fed the whole PDF as the command printer feeds it bytes. A job that printed nothing leaves
// nothing. cairo, fontconfig and FreeType are loaded when the first page is drawn, so that a run
// that prints no PDF never loads them.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services.h"

namespace zarn::platform {

enum class Paper { A4, Letter };

struct PdfSettings {
  Paper paper = Paper::A4;
  // Printer command names and the characters per inch each sets.
  std::vector<std::pair<std::string, double>> pitches = {{"CONDENSED", 17}, {"NORMAL", 10}};
};

// "A4" or "Letter", in any case; nothing for another name.
std::optional<Paper> paper_named(std::string_view name);
// "NAME=CPI NAME=CPI ...": names of printer commands and the pitch each sets (1 to 40 characters
// per inch); nothing when the text is not of that form.
std::optional<std::vector<std::pair<std::string, double>>> pitches_named(std::string_view text);

// The printer a ZARN_PRINTER setting names: "pdf:" and a file or "|command" for the PDF printer,
// otherwise the byte printer of printer_sink.h.
std::unique_ptr<Printer> printer_for(const std::string& target, const PdfSettings& pdf);

class PdfPrinter : public Printer, public PagePrinter {
 public:
  // target: a file name, or "|" and a command.
  PdfPrinter(std::string target, PdfSettings settings,
             std::chrono::milliseconds patience = std::chrono::seconds(10));
  ~PdfPrinter() override;
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  // A page printer takes no bytes: they are ignored.
  bool write(std::string_view bytes, const Interrupted& interrupted = {}) override;
  bool close(const Interrupted& interrupted = {}) override;
  PagePrinter* pages() override { return this; }
  bool delivers_at_close() const override { return true; }
  std::string destination() const override;
  std::string problem() const override { return problem_; }

  bool line(int number, const std::vector<PrintedRun>& runs) override;
  bool command(std::string_view name) override;
  bool end_page(int page_length) override;

  struct Document;  // the PDF being made

 private:
  struct Line {
    int number;
    double pitch;  // characters per inch
    std::vector<PrintedRun> runs;
  };
  bool begin();  // the document of a job, made at its first page; false when it cannot be
  bool draw_page(int page_length);
  bool deliver(const std::string& pdf, const Interrupted& interrupted);
  bool fail(std::string problem);

  std::string target_;
  PdfSettings settings_;
  std::chrono::milliseconds patience_;
  double pitch_ = 10;
  int length_ = 66;         // of the last page ended
  std::vector<Line> page_;  // the lines of the page under way
  std::unique_ptr<Document> doc_;
  bool failed_ = false;
  std::string problem_;
};

}  // namespace zarn::platform
