/*
 * Lays text lines out on pages for two kinds of printer. When pages_ is null, margins, characters,
 * effect sequences and line ends go out as bytes; otherwise runs of text go out with their line
 * number, and page ends as calls. Both ways move the same line_ counter, so pages break at the
 * same lines. A copy runs from start through first_page, then print_line and dot_command, to
 * end_copy. A failed printer or an abandoned page question sets a flag that nothing here clears,
 * so later calls do nothing more than return false.
 */
#include "utility/page_formatter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "base/coded_text.h"
#include "screen/field_entry.h"
#include "utility/include_expansion.h"

namespace zarn::utility {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kFormFeed = 12;
constexpr int kPageNumberColumn = 70;

// The effects in the order their sequences are sent, by the attribute bits that carry them.
bool has_effect(int attr, int effect) {
  // Reverse needs all three bits of 112, and underline needs the low three bits to be exactly 1.
  // Attribute 9 (8 + 1) therefore gives high intensity and underline, while 7 gives neither.
  switch (effect) {
    case 0: return (attr & 128) != 0;    // blink
    case 1: return (attr & 112) == 112;  // reverse
    case 2: return (attr & 8) != 0;      // high intensity
    default: return (attr & 7) == 1;     // underline
  }
}

// The effects of an attribute as a page printer takes them.
int effects_of(int attr) {
  using platform::PagePrinter;
  constexpr int kBits[] = {PagePrinter::kBlink, PagePrinter::kReverse, PagePrinter::kBold,
                           PagePrinter::kUnderline};
  int e = 0;
  for (int i = 0; i < 4; ++i)
    if (has_effect(attr, i)) e |= kBits[i];
  return e;
}

void drop_trailing_blanks(Text& t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
}

// A run that is blank throughout is removed and the one before it is trimmed in turn, so blanks
// that span several runs go too.
void drop_trailing_blanks(std::vector<platform::PrintedRun>& runs) {
  while (!runs.empty()) {
    drop_trailing_blanks(runs.back().text);
    if (!runs.back().text.empty()) break;
    runs.pop_back();
  }
}

// The number from the command text's character pos on, when it lies in [least, most] (a fraction
// is cut off); nothing otherwise.
std::optional<int> number_from(std::string_view command, int pos, int least, int most) {
  const double v = std::trunc(val(mid(command, pos)));
  // The range is tested before the cast, since converting a double that does not fit an int is
  // undefined. Written as a negated test, it turns away NaN as well.
  if (!(v >= least && v <= most)) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

PageModel page_model_of(const engine::layout::PrintOptions& o) {
  // Options stored by another version, or damaged, are brought within what a page holds.
  PageModel m;
  m.page_length = std::clamp(o.page_length, 1, kLongestPage);
  // Each limit rests on the one before, so the order matters. Length 10, top 20 and bottom 5
  // become top 9 and bottom 0, which leaves one line for text.
  m.top = std::min(o.top, m.page_length - 1);
  m.bottom = std::min(o.bottom, m.page_length - 1 - m.top);
  m.left = std::min(o.left, kWidestMargin);
  m.spacing = o.spacing;
  return m;
}

PageSetup page_setup_of(const engine::layout::PrintOptions& o, const Text& title) {
  return {title, o.numbers, o.pause, o.remarks, o.includes};
}

platform::Printer::Interrupted printer_waiting(screen::Screen& scr) {
  // The flag lives in the returned object, so the message is drawn at its first call only. The
  // screen is held by reference and must outlive it.
  return [&scr, shown = false]() mutable {
    if (!shown) {
      shown = true;
      scr.locate(24, 1);
      scr.print(kWaitingForThePrinter);
      scr.session.display().present();
    }
    return scr.session.esc_pending();
  };
}

bool is_page_break(std::string_view command) {
  return command.starts_with("\\PAGE") && !command.starts_with("\\PAGESIZE=");
}

PageFormatter::PageFormatter(screen::Screen& scr, platform::Printer& printer,
                             const engine::layout::PrinterEnvironment& env, PageSetup setup)
    : scr_(scr), printer_(printer), pages_(printer.pages()), env_(env), setup_(std::move(setup)) {}

// Free mode and the attribute state are not reset here; they carry over from one copy to the next
// unless a command or reset() changes them.
void PageFormatter::start(const PageModel& model) {
  model_ = model;
  line_ = 1;
  page_ = 0;
  page_begun_ = false;
  recompute();
}

// ---- output: bytes for a byte printer, lines and pages for a page printer ----

void PageFormatter::send(std::string_view bytes) {
  if (failed_ || pages_) return;  // a page printer takes no bytes
  if (!printer_.write(bytes, printer_waiting(scr_))) failed_ = true;
}

void PageFormatter::put(bool taken) {
  if (!taken) failed_ = true;
}

void PageFormatter::empty_lines(int n) {
  if (pages_) return;
  Text t;
  for (int i = 0; i < n; ++i) t += kLineEnd;
  send(t);
}

// With page length 66 and line_ at 62 this sends 5 line ends, which reach the top of the next
// page. At line_ 67 the count is 0 and nothing is sent.
void PageFormatter::to_end_of_page() { empty_lines(model_.page_length - line_ + 1); }

void PageFormatter::end_page(bool form_feed) {
  if (failed_) return;
  if (pages_) put(pages_->end_page(model_.page_length));
  else if (form_feed) send(Text(1, kFormFeed));
  else to_end_of_page();
}

Text PageFormatter::translated(std::string_view chars) const {
  Text out;
  out.reserve(chars.size());
  for (unsigned char c : chars) {
    // A zero entry in the character set means the character is sent unchanged. Character 0 is not
    // looked up, because positions count from 1.
    const int sent = c == 0 ? 0 : byte_at(env_.charset, c);
    out += static_cast<char>(sent == 0 ? c : sent);
  }
  return out;
}

// A segmented coded line: each run's effect sequences, then its characters.
Text PageFormatter::coded(std::string_view line) {
  Text out;
  for_each_segment(line, [&](int a, std::string_view run) {
    // An effect the run has is switched on again even if it was on already; one it lacks is
    // switched off only if the previous run had it. The last run's effects stay on after the line,
    // until another coded line or reset().
    for (int e = 0; e < 4; ++e) {
      if (has_effect(a, e)) out += env_.effect(e, true);
      else if (has_effect(attribute_, e)) out += env_.effect(e, false);
    }
    out += translated(run);
    attribute_ = a;
  });
  return out;
}

// A line as a page printer takes it: the margin and the characters in the effects they print in
// (the attribute state for the margin and a plain line, each run's own for a coded line), without
// trailing blanks.
std::vector<platform::PrintedRun> PageFormatter::runs_of(std::string_view line) {
  std::vector<platform::PrintedRun> runs;
  auto add = [&](int attribute, std::string_view chars) {
    const int e = effects_of(attribute);
    // Neighbouring pieces with equal effects are joined, even if their attributes differ in other
    // bits.
    if (!runs.empty() && runs.back().effects == e) runs.back().text += chars;
    else if (!chars.empty()) runs.push_back({e, Text(chars)});
  };
  add(attribute_, Text(static_cast<std::size_t>(model_.left), ' '));
  // A first byte other than zero marks a plain line; a zero there marks a segmented coded line.
  if (byte_at(line, 1) != 0) {
    add(attribute_, line);
  } else {
    for_each_segment(line, [&](int a, std::string_view run) {
      add(a, run);
      attribute_ = a;
    });
  }
  drop_trailing_blanks(runs);
  return runs;
}

void PageFormatter::put_line(std::vector<platform::PrintedRun> runs) {
  // A blank line is not handed over at all; the gap comes from line_ moving on.
  if (!failed_ && !runs.empty()) put(pages_->line(line_, runs));
}

bool PageFormatter::print_line(std::string_view line) {
  if (!ok()) return false;
  // The page is fed before a line that no longer fits, not after the last one that did, so a text
  // that exactly fills a page starts no empty one.
  if (line_ > last_printable_ && !new_page()) return false;
  if (pages_) {
    put_line(runs_of(line));
  } else {
    Text out(static_cast<std::size_t>(model_.left), ' ');
    if (!line.empty()) out += byte_at(line, 1) != 0 ? translated(line) : coded(line);
    drop_trailing_blanks(out);
    send(out + kLineEnd);
  }
  ++line_;
  for (int i = 0; i < model_.spacing && line_ <= last_printable_; ++i) {
    send(kLineEnd);
    ++line_;
  }
  return ok();
}

bool PageFormatter::ask_for_page() {
  // Both rows of the question: row 23 holds the progress's first line of the thought.
  for (int r : {22, 23}) {
    scr_.row = r;
    scr_.col = 1;
    scr_.clear_to_end_of_line();
  }
  scr_.locate(22, 1);
  scr_.print("      Please ready the printer for new page.");
  scr_.locate(23, 1);
  scr_.print("      Then press RETURN or enter desired page number....");
  const screen::Field f =
      screen::read_field(scr_, 23, 59, 3, std::to_string(page_), "P.PAGE", screen::kNumeric);
  if (f.result != screen::kAccepted) {
    stopped_ = true;
    return false;
  }
  // The typed number replaces the counter, so later pages count on from it; an empty answer keeps
  // the number offered.
  if (!f.value.empty()) page_ = static_cast<int>(val(f.value));
  return true;
}

bool PageFormatter::page_with_prompt() {
  if (!ok()) return false;
  // A page under way ends first, whatever number the user gave it.
  if (page_begun_) end_page(form_feeds());
  // Counted before the question, so that the question offers the number of the coming page.
  ++page_;
  page_begun_ = true;
  if (setup_.pause && !ask_for_page()) return false;
  top_and_header();
  return ok();
}

bool PageFormatter::new_page() {
  if (setup_.pause) return page_with_prompt();
  if (!ok()) return false;
  // Once line_ has passed the page length, as after a full page with bottom margin 0, the paper
  // already stands at the next page and a form feed would throw an empty one.
  end_page(form_feeds() && line_ <= model_.page_length);
  ++page_;
  top_and_header();
  return ok();
}

void PageFormatter::top_and_header() {
  line_ = 1;
  empty_lines(model_.top);
  line_ = model_.top + 1;
  header();
  recompute();
}

void PageFormatter::header() {
  const Text number = setup_.numbers ? number_text(page_) : Text();
  Text shown, sent;  // the line's characters, and the bytes a byte printer gets for them
  if (trimmed(setup_.title).empty()) {
    if (!setup_.numbers) return;
    shown = sent = Text(kPageNumberColumn - 1, ' ') + "Page " + number;
  } else {
    const Text margin(static_cast<std::size_t>(model_.left), ' ');
    const Text page = setup_.numbers ? "       PAGE" + number : Text();
    shown = margin + setup_.title + page;
    sent = margin + translated(setup_.title) + page;
  }
  if (pages_) {
    std::vector<platform::PrintedRun> runs{{effects_of(attribute_), shown}};
    drop_trailing_blanks(runs);
    put_line(std::move(runs));
  } else {
    drop_trailing_blanks(sent);
    send(sent + kLineEnd + kLineEnd + kLineEnd);
  }
  line_ += 3;
}

bool PageFormatter::end_copy() {
  if (!ok()) return false;
  end_page(form_feeds());
  return ok();
}

void PageFormatter::reset() {
  Text t;
  for (int e = 0; e < 4; ++e)
    if (has_effect(attribute_, e)) t += env_.effect(e, false);
  attribute_ = 0;
  if (!t.empty()) send(t);
}

bool PageFormatter::printer_command(std::string_view name) {
  // An empty name would match the first command in use, since names are compared by their
  // beginning.
  if (name.empty() || name.size() > static_cast<std::size_t>(engine::layout::kCommandNameLength))
    return false;
  for (const auto& c : env_.commands) {
    if (!c.used() || std::string_view(c.name).substr(0, name.size()) != name) continue;
    if (pages_) put(pages_->command(trimmed(c.name)));
    else send(pad(c.sequence, engine::layout::kCommandSequenceLength, '\0'));
    // A printer command also replaces the left margin with its own.
    model_.left = std::min(c.left_margin, kWidestMargin);
    return true;
  }
  return false;
}

DotOutcome PageFormatter::dot_command(std::string_view c) {
  // Printer commands are tried first, so one whose name begins with the typed word takes
  // precedence over the built-in command. The line must hold at least its backslash, or substr
  // throws.
  if (printer_command(c.substr(1))) return DotOutcome::Consumed;
  // A number the page cannot hold leaves the line to be printed as text.
  auto set = [](int& field, std::optional<int> n) {
    if (n) field = *n;
    return n.has_value();
  };
  const PageModel m = model_;
  bool taken = true;
  if (c.size() >= 3 && c.starts_with("\\S") && c[2] >= '0' && c[2] <= '9') {
    model_.spacing = c[2] - '0';
  } else if (c.starts_with("\\TOP")) {
    // The number starts after the word and one separator, which is not checked. With page length
    // 66 and bottom 5, top may be 0 to 60; it takes effect at the next page header.
    taken = set(model_.top, number_from(c, 6, 0, m.page_length - m.bottom - 1));
  } else if (c.starts_with("\\BOTTOM")) {
    taken = set(model_.bottom, number_from(c, 9, 0, m.page_length - m.top - 1));
    // The last printable line follows at once, so the new bottom margin already holds for the
    // current page.
    recompute();
  } else if (c.starts_with("\\LEFT")) {
    taken = set(model_.left, number_from(c, 7, 0, kWidestMargin));
  } else if (c.starts_with("\\RIGHT")) {
    taken = set(model_.right, number_from(c, 8, 0, kLineWidth));
  } else if (c.starts_with("\\MARG=")) {
    taken = set(model_.left, number_from(c, 7, 0, kWidestMargin));
    if (taken) model_.right = model_.left;
  } else if (c.starts_with("\\PAGESIZE=")) {
    taken = set(model_.page_length, number_from(c, 11, m.top + m.bottom + 1, kLongestPage));
    recompute();
  } else if (c.starts_with("\\FREE")) {
    free_ = true;
  } else if (c.starts_with("\\FIX")) {
    free_ = false;
  } else if (is_include(c) && setup_.includes) {
    return DotOutcome::Include;
  } else if (c.starts_with("\\BOLD")) {
    // Any new page comes before the margin is halved, so its header still stands at the full
    // margin.
    if (lines_left() < 5) new_page();
    const int kept = model_.left;
    model_.left = kept / 2;
    print_line(mid(c, 7));
    model_.left = kept;
  } else if (c.starts_with("\\\\")) {
    return setup_.remarks ? DotOutcome::Text : DotOutcome::Consumed;
  } else {
    return DotOutcome::Text;
  }
  return taken ? DotOutcome::Consumed : DotOutcome::Text;
}

}  // namespace zarn::utility
