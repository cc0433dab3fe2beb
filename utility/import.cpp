#include "utility/import.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "engine/layouts.h"
#include "kernel/module_codes.h"
#include "kernel/system_error.h"
#include "platform/dos.h"
#include "screen/date_entry.h"
#include "screen/field_entry.h"
#include "screen/video.h"
#include "thoughts/category_definitions.h"
#include "thoughts/thought_lists.h"
#include "thoughts/thought_room.h"
#include "utility/exchange_format.h"

namespace zarn::utility {

namespace {

using namespace engine::layout;
using platform::DosError;

constexpr char kArrow = 25;
constexpr int kShownWidth = 80;
constexpr std::string_view kHostTypeWarning = "WARNING: Host Content Type used.";
constexpr std::string_view kErrorPrefix = "ERROR >>> ";

// A header error: its text (empty when the date check has shown its own) and its 1-based
// position in the header line.
struct HeaderError {
  Text text;
  int pos = 0;
};

class Importer {
 public:
  Importer(screen::Screen& scr, const ImportSetting& setting)
      : scr_(scr), s_(scr.session), b_(scr.session.block), rm_(scr.records), setting_(setting) {}

  ImportResult run();

 private:
  // The thoughts of a file in one of the formats other tools read; false when the import ends.
  bool take_drafts();
  // One thought read whole: stored, or refused with nothing stored. False when the import ends.
  bool take_draft(const ThoughtDraft& d);
  // A thought refused; false when the import ends.
  bool refuse(int line, const Text& message);
  // Adds stored lines to the pending thought, a thought of 500 lines going on as another.
  bool add_rows(std::vector<Text> rows);
  // The message of a header error (a refused date's from the error line).
  Text error_message(const HeaderError& error);
  // Files the categorization of a slot: the category found or created, the value encoded.
  std::optional<HeaderError> file_categorization(int slot, const Text& name, int type,
                                                 const Text& typed, int pos);
  // The lines of an exchange file; false when it cannot be opened.
  bool take_lines();
  // One line of the file; false when the import ends.
  bool take_line(Text line);
  // A header line; false when the import ends.
  bool header(const Text& line);
  std::optional<HeaderError> parse(const Text& line);
  std::optional<HeaderError> categorization(const Text& line, int& p, int slot);
  // The pause question; false on T (or Esc).
  bool continue_asked();
  // After a header error: the setting's choice, or the question.
  bool continue_after(const HeaderError& error);
  // The file's lines as they are, with their ends; nothing when it cannot be opened.
  std::optional<std::vector<platform::EndedLine>> read_file();
  void add_line(Text line);
  // Stores the pending thought; false (nothing written) when the file has no room for it.
  bool store();
  void forget_created();

  screen::Screen& scr_;
  Session& s_;
  HandoverBlock& b_;
  engine::RecordManager& rm_;
  const ImportSetting& setting_;
  int line_no_ = 0;  // the file's line being taken
  int header_errors_ = 0;
  Text record_;               // the pending thought record up to its link
  int lines_ = 0;             // lines of the pending thought
  bool started_ = false;      // a header has been processed
  bool pause_ = false;        // Esc pressed since the last header
  std::vector<int> created_;  // categories created for the pending thought
  int count_at_start_ = 0;    // category_count before they were
  int created_count_ = 0;
  bool full_ = false;  // the file had no room for a thought
};

Text bare_record(int today) { return engine::layout::new_thought_start(kThoughtFile, today); }

std::optional<std::vector<platform::EndedLine>> Importer::read_file() {
  try {
    auto in = setting_.host_file ? std::make_unique<platform::TextInput>(*setting_.host_file)
                                 : s_.dos().open_input(b_.ie_file_name);
    std::vector<platform::EndedLine> lines;
    while (!in->eof()) lines.push_back(in->read_ended_line());
    return lines;
  } catch (const DosError&) {
    return std::nullopt;
  }
}

ImportResult Importer::run() {
  for (int i = 1; i <= std::min(b_.text_last, kLineLimit); ++i) b_.pool[i].clear();
  b_.text_last = 0;
  if (!rm_.check_date) rm_.check_date = screen::date_check(scr_);
  if (!(setting_.format == ThoughtFormat::Exchange ? take_lines() : take_drafts())) {
    scr_.bell();
    screen::print_at(scr_.display(), "***BAD FILE NAME***", 25, 1, screen::kNormalAttribute);
    return {kImportNotOpened, 0};
  }
  rm_.release();
  if (setting_.on_stored) setting_.on_stored(created_count_);
  return {created_count_, header_errors_, full_};
}

bool Importer::take_lines() {
  // Read whole, so that the encoding is known before the first line is taken, from a file or a
  // pipe alike.
  const std::optional<std::vector<platform::EndedLine>> lines = read_file();
  if (!lines) return false;
  platform::EncodingSniffer sniffer;
  for (const platform::EndedLine& line : *lines) sniffer.feed(line.text);
  const platform::TextEncoding enc = sniffer.encoding();
  bool going = true;
  for (std::size_t i = 0; going && i < lines->size();) {
    if (s_.esc_pending()) pause_ = true;
    line_no_ = static_cast<int>(i) + 1;
    // In code page 437 a run's text may hold the bytes that end lines.
    Text joined;
    const std::size_t span = enc == platform::TextEncoding::Cp437 && is_run_line((*lines)[i].text)
                                 ? run_line_span(*lines, i, joined)
                                 : 1;
    const Text& bytes = span > 1 ? joined : (*lines)[i].text;
    going = take_line(platform::decode_line(bytes, enc, i == 0).text);
    i += span;
  }
  if (going && lines_ > 0) store();
  return true;
}

bool Importer::take_drafts() {
  std::string bytes;
  {
    std::ifstream in(setting_.host_file ? *setting_.host_file : s_.dos().resolve(b_.ie_file_name),
                     std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
  }
  for (const DraftItem& item : read_drafts(setting_.format, bytes))
    if (!(item.draft ? take_draft(*item.draft) : refuse(item.line, item.message))) break;
  return true;
}

bool Importer::take_draft(const ThoughtDraft& d) {
  line_no_ = d.line;
  started_ = true;
  record_ = bare_record(b_.today);
  count_at_start_ = b_.category_count;
  std::optional<HeaderError> error;
  if (d.date && !d.date->empty()) {
    int rc = 0;
    const Text checked = screen::date_entry(scr_, *d.date, Text(), rc);
    if (rc != 0) error = HeaderError{};
    else set_int(record_, kThoughtDatePos, encode_date(checked));
  } else if (d.date) {
    set_int(record_, kThoughtDatePos, kNoDate);
  }
  for (std::size_t k = 0; !error && k < d.categorizations.size(); ++k) {
    const DraftCategorization& c = d.categorizations[k];
    if (c.name.empty()) error = HeaderError{"CATEGORY NAME NOT FOUND", 0};
    else if (!c.type_code) error = HeaderError{"INVALID CONTENT TYPE", 0};
    else
      error = file_categorization(static_cast<int>(k) + 1, pad(upper_case(mid(c.name, 1, 12)), 12),
                                  c.type_code, mid(c.value, 1, kValueLength), 0);
  }
  if (error) {
    forget_created();
    return refuse(d.line, error_message(*error));
  }
  std::vector<Text> rows;
  for (const Text& line : d.lines) {
    if (!line.empty() && byte_at(line, 1) == 0) {
      rows.push_back(line);
      continue;
    }
    Text rest = line;
    do {
      const std::size_t n = platform::line_cut(rest);
      rows.push_back(rest.substr(0, n));
      rest.erase(0, n);
    } while (!rest.empty());
  }
  if (!add_rows(std::move(rows))) return false;
  // A thought read whole is stored even without text.
  return store();
}

bool Importer::refuse(int line, const Text& message) {
  ++header_errors_;
  if (!setting_.on_error) return true;
  return setting_.on_error({line, message, true});
}

Text Importer::error_message(const HeaderError& error) {
  // A date refused by the date check has its message on the error line.
  if (!error.text.empty()) return error.text;
  Text message = trimmed(scr_.display().row_text(24));
  if (message.starts_with(kErrorPrefix)) message.erase(0, kErrorPrefix.size());
  return message;
}

bool Importer::take_line(Text line) {
  if (is_header(line)) return header(line);
  // A run-notation line stands for one or more text lines. A plain line longer than a row is
  // cut; its rest is taken as a line of its own, runs included.
  std::vector<Text> rows;
  for (;;) {
    if (is_run_line(line)) {
      for (Text& row : lines_from_runs(line)) rows.push_back(std::move(row));
      break;
    }
    const std::size_t n = platform::line_cut(line);
    rows.push_back(line.substr(0, n));
    line.erase(0, n);
    if (line.empty()) break;
  }
  return add_rows(std::move(rows));
}

bool Importer::add_rows(std::vector<Text> rows) {
  for (Text& row : rows) {
    if (!started_ || lines_ == kLineLimit)
      if (!header(Text(kHeaderMark))) return false;
    add_line(std::move(row));
  }
  return true;
}

void Importer::add_line(Text line) {
  ++lines_;
  b_.pool[lines_] = std::move(line);
}

bool Importer::header(const Text& line) {
  started_ = true;
  for (int r = 22; r <= 25; ++r)
    screen::print_at(scr_.display(), Text(kShownWidth, ' '), r, 1, screen::kNormalAttribute);
  screen::print_at(scr_.display(), mid(line, 1, kShownWidth), 23, 1, screen::kNormalAttribute);
  if (lines_ > 0 && !store()) return false;
  if (pause_) {
    pause_ = false;
    if (!continue_asked()) return false;
  }
  screen::print_at(scr_.display(), "Press ESC key to pause IMPORTing at next NEW-THOUGHT.", 25, 1,
                   screen::kNormalAttribute);
  s_.display().present();

  record_ = bare_record(b_.today);
  count_at_start_ = b_.category_count;
  if (auto error = parse(line)) {
    scr_.bell();
    if (!error->text.empty()) {
      scr_.clear_message_rows();
      screen::print_at(scr_.display(), error->text, 24, 1, screen::kNormalAttribute);
    }
    if (error->pos >= 1 && error->pos <= kShownWidth)
      screen::print_at(scr_.display(), chr(kArrow), 22, error->pos, screen::kNormalAttribute);
    forget_created();
    if (!continue_after(*error)) return false;
    record_ = bare_record(b_.today);
  }
  return true;
}

bool Importer::continue_after(const HeaderError& error) {
  ++header_errors_;
  if (!setting_.on_error) return continue_asked();
  if (setting_.on_error({line_no_, error_message(error)})) return true;
  b_.current_thought.clear();
  return false;
}

bool Importer::continue_asked() {
  screen::print_at(scr_.display(), "PAUSE: Enter [T]erminate or [C]ontinue...               ", 25,
                   1, screen::kNormalAttribute);
  const screen::Field f = screen::one_key_answer(scr_, 25, 43, "P.PAUSE", "C");
  if (f.result == screen::kEscaped || f.value == "T") {
    b_.current_thought.clear();
    return false;
  }
  return true;
}

std::optional<HeaderError> Importer::parse(const Text& whole) {
  // Blanks at the end of a line are no categorization (editors leave them).
  Text line = whole;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  const int size = static_cast<int>(line.size());
  int p = static_cast<int>(kHeaderMark.size()) + 1;
  while (p <= size && byte_at(line, p) == ' ') ++p;
  if (mid(line, p, static_cast<int>(kDatedMark.size())) == kDatedMark) {
    const int from = p + static_cast<int>(kDatedMark.size());
    std::size_t end = line.find(';', static_cast<std::size_t>(from - 1));
    if (end == Text::npos) end = line.size();
    const Text typed = mid(line, from, static_cast<int>(end) - from + 1);
    int date = kNoDate;
    if (!trimmed(typed).empty()) {
      int rc = 0;
      const Text checked = screen::date_entry(scr_, typed, Text(), rc);
      if (rc != 0) return HeaderError{{}, from};
      date = encode_date(checked);
    }
    set_int(record_, kThoughtDatePos, date);
    p = static_cast<int>(end) + 2;
  }
  for (int slot = 1; p <= size; ++slot)
    if (auto error = categorization(line, p, slot)) return error;
  return std::nullopt;
}

std::optional<HeaderError> Importer::categorization(const Text& line, int& p, int slot) {
  // Blanks before a name are the file's layout, not part of the name.
  while (byte_at(line, p) == ' ') ++p;
  const std::size_t comma = line.find(',', static_cast<std::size_t>(p - 1));
  if (comma == Text::npos) return HeaderError{"TERMINATING COMMA NOT FOUND", p};
  const int at_comma = static_cast<int>(comma) + 1;
  if (at_comma == p) return HeaderError{"CATEGORY NAME NOT FOUND", p};
  if (slot > kHeaderCategorizations) return HeaderError{"MORE THAN 5 CATEGORIZATIONS", p};
  const Text name = pad(upper_case(mid(line, p, at_comma - p)), 12);
  const int type = thoughts::type_code_of_letter(byte_at(line, at_comma + 1));
  if (!type) return HeaderError{"INVALID CONTENT TYPE", at_comma + 1};
  const int from = at_comma + 3;
  std::size_t end = line.find(';', static_cast<std::size_t>(from - 1));
  if (end == Text::npos) end = line.size();
  const Text typed = mid(mid(line, from, static_cast<int>(end) - from + 1), 1, kValueLength);
  if (auto error = file_categorization(slot, name, type, typed, p)) {
    if (error->text.empty()) error->pos = from;
    return error;
  }
  p = static_cast<int>(end) + 2;
  return std::nullopt;
}

std::optional<HeaderError> Importer::file_categorization(int slot, const Text& name, int type,
                                                         const Text& typed, int pos) {
  int number = 0;
  for (int n = 1; n <= b_.category_count && !number; ++n)
    if (thoughts::table_holds(b_, n, name)) number = n;
  if (number) {
    const int own = thoughts::def_type(b_.category_table[number]);
    if (own != type) {
      scr_.clear_message_rows();
      screen::print_at(scr_.display(), kHostTypeWarning, 24, 1, screen::kNormalAttribute);
      if (setting_.on_warning) setting_.on_warning({line_no_, Text(kHostTypeWarning)});
      type = own;
    }
  } else {
    number = thoughts::lowest_free_category(b_);
    if (!number) return HeaderError{"MORE THAN 255 CATEGORIES NOT ALLOWED!", pos};
    Text d = thoughts::new_definition(name, type);
    thoughts::set_def_number(d, number);
    b_.category_table[number] = d;
    created_.push_back(number);
    if (number > b_.category_count) b_.category_count = number;
  }

  rm_.type_letter = static_cast<char>(type);
  rm_.display_text = typed;
  rm_.validate_flag = 1;
  rm_.date_reference.clear();
  rm_.encode_value();
  rm_.validate_flag = 0;
  if (rm_.value_invalid) return HeaderError{{}, pos};
  Text key = rm_.stored_value;
  if (type == 'D') key = upper_case(key);

  Text& d = b_.category_table[number];
  d = thoughts::def_head(d) + key;
  put(record_, engine::layout::slot_pos(slot), engine::layout::slot_bytes(number, key));
  return std::nullopt;
}

void Importer::forget_created() {
  for (int n : created_) b_.category_table[n].clear();
  created_.clear();
  b_.category_count = count_at_start_;
}

bool Importer::store() {
  b_.text_first = 1;
  b_.text_last = lines_;
  if (!thoughts::room_for_thought(rm_, record_ + int_text(0), thoughts::kNewThoughtRecords)) {
    forget_created();
    for (int i = 1; i <= lines_; ++i) b_.pool[i].clear();
    lines_ = 0;
    b_.text_last = 0;
    full_ = true;
    return false;
  }
  rm_.select_file(kThoughtFile);
  const int r = rm_.allocate();
  set_int(record_, kRecordNumberPos, r);
  b_.text_last = lines_;
  // Without lines write_text_lines writes nothing: the record's text area is then the empty one.
  const Text start = record_ + int_text(0) + (lines_ ? Text() : engine::layout::pack_lines({}));
  rm_.write_text_record(kThoughtFile, start, true);

  thoughts::list_switch(s_, "G");
  b_.collected.prepend(r);
  b_.collected_pos = 0;  // the next thought shown is the one just imported

  rm_.select_file(kDateIndex);
  if (!rm_.insert(DateEntry{int_at(record_, kThoughtDatePos), r}.bytes()))
    system_error(s_, module_err::kImportNotFiled, rm_.cur_object);
  for (int i = 1; i <= lines_; ++i) b_.pool[i].clear();
  lines_ = 0;
  b_.text_last = 0;

  for (int k = 1; k <= kHeaderCategorizations; ++k) {
    const int n = engine::layout::slot_category(record_, k);
    if (!n) break;
    const Text& d = b_.category_table[n];
    Text e = thoughts::def_head(d) +
             thoughts::slot_key(engine::layout::slot_value(record_, k), thoughts::def_type(d));
    thoughts::file_use(s_, rm_, e, true, r, module_err::kImportNotFiled);
  }
  created_.clear();
  ++created_count_;
  // An import waits for no key: its thoughts reach the file in batches, each one whole.
  if (created_count_ % kThoughtsPerStep == 0) {
    s_.commit_step();
    if (setting_.on_stored) setting_.on_stored(created_count_);
  }
  return true;
}

}  // namespace

int import_thoughts(screen::Screen& scr) { return import_thoughts(scr, ImportSetting{}).created; }

ImportResult import_thoughts(screen::Screen& scr, const ImportSetting& setting) {
  return Importer(scr, setting).run();
}

}  // namespace zarn::utility
