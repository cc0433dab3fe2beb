/*
 * Walks the chosen thoughts one at a time and sends them to a file, a stream or a folder. The run
 * opens the output, has each thought read into the shared handover block, gathers its lines
 * completely, and only then writes them, so the block must hold the right thought at each step.
 * Exchange lines collect in a pending batch, while the other formats go through a writer or folder
 * object that makes its own bytes. Closing sends what is still held back, after which the user's
 * current thought and active list are put back.
 */
#include "utility/export.h"

#include <memory>
#include <optional>
#include <ostream>

#include "base/dates.h"
#include "engine/layouts.h"
#include "platform/dos.h"
#include "screen/coded_line.h"
#include "screen/field_entry.h"
#include "screen/video.h"
#include "thoughts/category_definitions.h"
#include "thoughts/next_match.h"
#include "thoughts/thought_lists.h"
#include "thoughts/thought_title.h"
#include "utility/dot_lines.h"
#include "utility/exchange_format.h"
#include "utility/im_export_options.h"
#include "utility/include_expansion.h"
#include "utility/job_thoughts.h"

namespace zarn::utility {

namespace {

using namespace engine::layout;

constexpr const char* kPausePrompt = "Press ESC key to pause EXPORTing.";

// A line that cannot be expanded takes its error text at its end: a coded line as a segment of
// the normal attribute.
Text with_error(const Text& line, const Text& error) {
  // A plain line just grows by the text. In a coded line the segment's length is a single byte, so
  // an error text must stay within 255 characters.
  if (byte_at(line, 1) != 0) return line + error;
  return line + chr(screen::kNormalAttribute) + chr(static_cast<int>(error.size())) + error;
}

// Good for one run only: the counts in result_ and the open state are never reset. The setting is
// held by reference and must outlive the object.
class Exporter {
 public:
  Exporter(screen::Screen& scr, const ExportSetting& setting)
      : scr_(scr),
        s_(scr.session),
        b_(scr.session.block),
        rm_(scr.records),
        opt_(ImExportOptions::of(b_)),
        setting_(setting) {}

  ExportResult run();

 private:
  // Exports the thought in the line store; false when the user terminated.
  bool thought(bool included);
  // The lines of the thought in the line store that the options choose, "\INCLUDE" lines
  // expanded (the thoughts they name read in turn); false when the user terminated.
  bool choose_lines(bool included, std::vector<Text>& out);
  bool paused();
  // Opens where the lines go; false when it cannot be opened.
  bool open();
  void close();
  // A text line of a thought, as the options have it.
  void write(const Text& line);
  // Lines go out in batches of about kPendingBytes.
  void write_out(const Text& text);
  void flush();
  void progress();
  Text header();

  screen::Screen& scr_;
  Session& s_;
  HandoverBlock& b_;
  engine::RecordManager& rm_;
  ImExportOptions opt_;
  const ExportSetting& setting_;
  std::unique_ptr<platform::TextOutput> file_;
  std::optional<FormatWriter> writer_;      // a format other than the exchange format
  std::unique_ptr<MarkdownFolder> folder_;  // Markdown files into a folder
  bool out_ = false;                        // where the lines go is open
  static constexpr std::size_t kPendingBytes = 64 << 10;
  Text pending_;  // lines written and not yet sent
  IncludeStack stack_;
  ExportResult result_;
};

void message(screen::Screen& scr, std::string_view text, int row = 25) {
  scr.bell();
  screen::print_at(scr.display(), text, row, 1, screen::kNormalAttribute);
}

ExportResult Exporter::run() {
  // 0 stands for no current thought, as when the block holds fewer than the two bytes of a record
  // number.
  const int remembered = b_.current_thought.size() >= 2
                             ? int_at(b_.current_thought, engine::layout::kRecordNumberPos)
                             : 0;
  const Text active = b_.collected == thoughts::kMarker    ? Text()
                      : b_.prior_list == thoughts::kMarker ? Text("I")
                                                           : Text("G");
  // Saved before the lists are switched, since the switch and the walk through the job work on the
  // same block.
  const int position = b_.collected_pos;
  if (opt_.what() == 'S') thoughts::list_switch(s_, "I");
  if (opt_.what() == 'C') thoughts::list_switch(s_, "G");

  if (!open()) {
    message(scr_, "***BAD FILE NAME***");
    result_.code = 1;
  }
  // Stays at "found" for the current-thought job, which does no search, so that job still gets the
  // end message.
  int match = thoughts::kMatchFound;
  bool nothing = false;  // no thought to export: no end message
  if (out_ && opt_.what() == 'A') {
    if (remembered == 0) {
      message(scr_, "NO CURRENT THOUGHT.");
      result_.code = 8;
    } else {
      read_thought(s_, rm_, remembered);
      if (!thought(false)) result_.code = 8;
    }
  } else if (out_) {
    match = first_job_thought(s_, rm_, scr_, setting_.on_passed_over);
    // Also true when the very first search is aborted; the aborted message below is therefore
    // shown only once at least one thought was found.
    nothing = match != thoughts::kMatchFound;
    if (match == thoughts::kMatchNone) message(scr_, "NOTHING TO PRINT");
    while (match == thoughts::kMatchFound) {
      if (!thought(false)) {
        result_.code = 8;
        break;
      }
      match = next_job_thought(s_, rm_, setting_.on_passed_over);
    }
  }
  if (out_) {
    // The last batch is sent only here, so a write can still fail after the final thought. Closing
    // also follows a termination by the user, which keeps the thoughts already completed.
    try {
      close();
    } catch (const platform::DosError&) {
      message(scr_, "***BAD FILE NAME***");
      result_.code = 1;
    }
  }
  if (out_ && result_.code == 0 && !nothing) {
    // The blanks at the end matter: 26 characters and 8 blanks cover the 33 of the pause prompt
    // standing on the same row.
    if (match == thoughts::kMatchAborted) message(scr_, "--- EXPORT JOB ABORTED ---        ");
    else
      message(scr_, "*** END OF EXPORT ***        " + number_text(result_.exported) +
                        " thought(s) exported.         ");
  }

  // Only the record number goes back into the block, not the whole record that reading a thought
  // left there.
  b_.current_thought = remembered ? int_text(remembered) : Text();
  thoughts::list_switch(s_, active);
  // Comes after the switch so that the saved position is the one that stands; with no active list
  // there is none to restore.
  if (!active.empty()) b_.collected_pos = position;
  rm_.release();
  return result_;
}

void Exporter::progress() {
  if (!setting_.shows_progress) return;
  for (int r = 22; r <= 25; ++r)
    screen::print_at(scr_.display(), Text(80, ' '), r, 1, screen::kNormalAttribute);
  // Cut at 60 so the row holds it: from column 7, 13 characters of label and 60 of title end at
  // column 79.
  const Text title = thoughts::thought_title(b_, rm_, b_.current_thought);
  screen::print_at(scr_.display(), "EXPORTing... " + mid(title, 1, 60), 22, 7,
                   screen::kNormalAttribute);
  scr_.row = 23;
  scr_.col = 1;
  screen::draw_coded_line(scr_, b_.pool[1]);
  screen::print_at(scr_.display(), kPausePrompt, 25, 1, screen::kNormalAttribute);
  s_.display().present();
}

Text Exporter::header() {
  const ThoughtRecord rec = ThoughtRecord::parse(b_.current_thought);
  std::vector<HeaderCategorization> cats;
  bool left_out = false;
  for (const CategorizationSlot& slot : rec.slots) {
    if (slot.category == 0) continue;
    const Text& d = b_.category_table[slot.category];
    // A slot can name a category whose definition is gone; it is counted and left out, because
    // neither name nor type is known.
    if (d.empty()) {
      ++result_.without_category;
      continue;
    }
    const int type = thoughts::def_type(d);
    HeaderCategorization c{
        thoughts::def_name(d), type,
        thoughts::decode_value(rm_, type, mid(slot.value, 1, thoughts::value_width(type)))};
    while (!c.name.empty() && c.name.back() == ' ') c.name.pop_back();
    while (!c.value.empty() && c.value.back() == ' ') c.value.pop_back();
    // Import would split such a categorization in the wrong place and lose the others with it.
    if (!readable(c, s_.settings.text_encoding)) {
      left_out = true;
      continue;
    }
    cats.push_back(std::move(c));
  }
  // Counts thoughts, not categorizations: two unreadable ones in the same header add 1.
  if (left_out) ++result_.unreadable;
  return header_line(decode_date(rec.date), cats);
}

// True means terminate, which Esc at the question does as well as "T". Without a waiting Esc it
// returns at once, so it can be asked before every line.
bool Exporter::paused() {
  if (!s_.esc_pending()) return false;
  scr_.clear_message_rows();
  screen::print_at(scr_.display(), "PAUSE: Enter [T]erminate or [C]ontinue... ", 24, 1,
                   screen::kNormalAttribute);
  // The prompt fills columns 1 to 42, so the answer field begins at 43.
  const screen::Field f = screen::one_key_answer(scr_, 24, 43, "P.PAUSE", "C");
  if (f.result == screen::kEscaped || f.value == "T") return true;
  scr_.clear_message_rows();
  screen::print_at(scr_.display(), kPausePrompt, 25, 1, screen::kNormalAttribute);
  return false;
}

void Exporter::write(const Text& line) {
  // An empty line does not count as plain: with the run option it goes out as a bare run mark.
  // With that option the plain line "NEW-THOUGHT: a" becomes "\^  0 0  314NEW-THOUGHT: a", an
  // empty run of attribute 0 and then 14 characters of attribute 3, so import does not take it for
  // a header.
  const bool plain = !line.empty() && byte_at(line, 1) != 0;
  if (plain && !(opt_.on(kOptionRuns) && needs_runs(line, s_.settings.text_encoding)))
    write_out(line);
  else write_out(opt_.on(kOptionRuns) ? run_notation(line) : coded_text(line));
}

bool Exporter::open() {
  try {
    // A folder takes precedence over a stream, and a stream over a host file. The folder path
    // opens neither file nor stream, so it needs a format other than the exchange format.
    if (setting_.folder) {
      folder_ = std::make_unique<MarkdownFolder>(*setting_.folder);
      return out_ = true;
    }
    if (!setting_.stream)
      file_ = setting_.host_file ? std::make_unique<platform::TextOutput>(*setting_.host_file)
                                 : s_.dos().open_output(b_.ie_file_name);
  } catch (const platform::DosError&) {
    return false;
  }
  // The other formats are UTF-8 by their nature: their bytes go out as the writer makes them.
  if (setting_.format != ThoughtFormat::Exchange)
    writer_.emplace(setting_.format, [this](std::string_view bytes) {
      if (file_) file_->write(bytes);
      else *setting_.stream << bytes;
    });
  return out_ = true;
}

void Exporter::close() {
  if (folder_) {
    folder_->finish();
    return;
  }
  // The writer may still produce bytes when it finishes, so this precedes closing the file. For
  // these formats the pending batch is empty and the flush does nothing.
  if (writer_) writer_->finish();
  flush();
  if (file_) {
    file_->close();
    return;
  }
  setting_.stream->flush();
  // A stream reports failure by its state rather than by throwing; raising the same error as a
  // file lets the run answer both with code 1.
  if (!*setting_.stream) throw platform::DosError("the output could not be written");
}

void Exporter::write_out(const Text& text) {
  // Code page 437 is the stored form: it goes out as it is.
  if (s_.settings.text_encoding == platform::TextEncoding::Cp437)
    pending_ += text;
  else
    pending_ += platform::encode_line(text, s_.settings.text_encoding);
  pending_ += "\r\n";
  // Tested after the line is added, so a batch may pass 65536 bytes by part of a line but never
  // splits one.
  if (pending_.size() >= kPendingBytes) flush();
}

void Exporter::flush() {
  if (pending_.empty()) return;
  if (file_) file_->write(pending_);
  else setting_.stream->write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  pending_.clear();
}

bool Exporter::thought(bool included) {
  std::vector<Text> lines;
  // Nothing is written until all lines are gathered, so a thought terminated halfway leaves no
  // trace in the output and is not counted.
  if (!choose_lines(included, lines)) return false;
  ++result_.exported;
  if (setting_.format == ThoughtFormat::Exchange) {
    if (opt_.on(kOptionHeader)) write_out(header());
    for (const Text& line : lines) write(line);
    return true;
  }
  // The exchange path counts these while building the header, which the other formats do not use.
  result_.without_category += thoughts::categorizations_without_category(b_, b_.current_thought);
  const int r = int_at(b_.current_thought, engine::layout::kRecordNumberPos);
  const ThoughtView view = thought_view(b_, rm_, r, b_.current_thought, std::move(lines));
  if (folder_) folder_->thought(view);
  else writer_->thought(view);
  return true;
}

bool Exporter::choose_lines(bool included, std::vector<Text>& out) {
  progress();
  int last = std::min(b_.text_last, kLineLimit);
  while (last > 0 && b_.pool[last].empty()) --last;
  int first = 1;
  if (!included) {
    first = std::max(1, opt_[kOptionFirstLine]);
    last = std::min(last, opt_.last_line);
  }
  // Kept in a local because an include overwrites the block's current thought, and this number is
  // what brings the outer thought back.
  const int current = int_at(b_.current_thought, engine::layout::kRecordNumberPos);
  for (int i = first; i <= last; ++i) {
    if (paused()) return false;
    const Text& line = b_.pool[i];  // the pool changes only where the loop goes on at once
    if (const Text command = dot_command_text(line); !command.empty()) {
      if (opt_.on(kOptionIncludes) && is_include(command)) {
        const IncludeLookup found = look_up_include(s_, rm_, command, stack_, current);
        if (found.thought) {
          stack_.push({current, i});
          read_thought(s_, rm_, found.thought);
          const bool going = choose_lines(true, out);
          stack_.pop();
          // The outer thought must be back in the line store before the loop reads its next line,
          // and in the block before the header is built from it. The include line itself is not
          // output: the included text stands in its place.
          read_thought(s_, rm_, current);
          if (!going) return false;
          continue;
        }
        out.push_back(with_error(line, found.error));
        continue;
      }
      // Remarks are commands beginning with two backslashes. Other dot lines, and includes when
      // expansion is off, are passed on as text.
      if (command.starts_with("\\\\") && !opt_.on(kOptionRemarks)) continue;
    }
    out.push_back(line);
  }
  return true;
}

}  // namespace

ExportResult export_thoughts(screen::Screen& scr, const ExportSetting& setting) {
  return Exporter(scr, setting).run();
}

}  // namespace zarn::utility
