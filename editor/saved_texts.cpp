#include "editor/saved_texts.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "base/coded_text.h"
#include "editor/line_store.h"
#include "engine/layouts.h"
#include "engine/record_manager.h"
#include "platform/dos.h"
#include "platform/host_text.h"
#include "screen/field_entry.h"
#include "screen/screen.h"

namespace zarn::editor {

namespace {

namespace layout = engine::layout;
using platform::DosError;

constexpr int kMessageRow = 24;
constexpr int kNoticeRow = 25;
constexpr int kNameLength = 14;
constexpr int kLastDotPosition = 11;
// The record length the saved-text file is opened with (its description's; 255 bytes are used).
constexpr int kSavedFileRecordLength = layout::kDataRecordLength;
// Where Delete shows what became of a file, between "UNSAVE:" and "Filename? ".
constexpr int kUnsaveResultCol = 12, kUnsaveResultEnd = 34;

// What the file-name prompt gave.
struct Prompted {
  enum class State { Cancelled, Refused, Ready } state = State::Cancelled;
  Text name;                // the name as remembered: drive prefix, name, extension
  bool saved_text = false;  // a ".SAV": open as the data file with file id 25
  Text problem;             // Refused: why the file cannot be used, in the words of an error line
};

// The record manager's call state and the block's text_first and text_limit, as the editor's
// caller left them: the saved-text commands borrow them for the file with file id 25 and put them
// back when they are done.
class BorrowedRecordManager {
 public:
  explicit BorrowedRecordManager(Editor& ed)
      : rm_(ed.scr.records), b_(ed.b), saved_{rm_.cur_object,   rm_.file_id,      b_.current_slot,
                                              rm_.start_text,   rm_.link_pos,     rm_.text_pos,
                                              rm_.release_flag, rm_.continuation, b_.text_first,
                                              b_.text_limit} {}
  ~BorrowedRecordManager() {
    rm_.cur_object = saved_.object;
    rm_.file_id = saved_.file_id;
    b_.current_slot = saved_.slot;
    rm_.start_text = std::move(saved_.start);
    rm_.link_pos = saved_.link;
    rm_.text_pos = saved_.pos;
    rm_.release_flag = saved_.release;
    rm_.continuation = std::move(saved_.continuation);
    b_.text_first = saved_.first;
    b_.text_limit = saved_.limit;
  }
  BorrowedRecordManager(const BorrowedRecordManager&) = delete;
  BorrowedRecordManager& operator=(const BorrowedRecordManager&) = delete;

 private:
  struct State {
    int object, file_id, slot;
    Text start;
    int link, pos;
    bool release;
    Text continuation;
    int first, limit;
  };
  engine::RecordManager& rm_;
  HandoverBlock& b_;
  State saved_;
};

Text& line(HandoverBlock& b, int i) { return b.pool[i]; }

bool ends_in_sav(std::string_view name) {
  return name.size() >= 4 && name.substr(name.size() - 4) == ".SAV";
}

// The drive prefix: the first two characters of app_name when the second is ":".
Text drive_prefix(const HandoverBlock& b) {
  return byte_at(b.app_name, 2) == ':' ? b.app_name.substr(0, 2) : Text();
}

// The typed answer as a whole file name: the drive prefix put in front unless it names its own
// drive, ".SAV" appended when it has no dot. Nothing when it breaks the rules: a drive other than
// A, B, C or the prefix's, a dot past position 11, no name before the dot, or a character after
// the drive other than a capital letter or a digit (and the one dot).
std::optional<Text> whole_name(Text answer, const Text& prefix) {
  if (byte_at(answer, 2) != ':') {
    answer = prefix + answer;
  } else {
    const char d = answer[0];
    if (d != 'A' && d != 'B' && d != 'C' && (prefix.empty() || d != prefix[0])) return std::nullopt;
  }
  const std::size_t start = byte_at(answer, 2) == ':' ? 2 : 0;
  std::size_t dot = answer.find('.');
  if (dot == Text::npos) {
    dot = answer.size();
    answer += ".SAV";
  }
  if (dot + 1 > kLastDotPosition || dot == start) return std::nullopt;
  for (std::size_t i = start; i < answer.size(); ++i) {
    const char c = answer[i];
    if (i != dot && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) return std::nullopt;
  }
  return answer;
}

// True when the file is there and holds something other than a saved text: the record manager
// would refuse its header, or take a short file for a new one and write over it.
bool foreign_file(const platform::Dos& dos, const Text& name) {
  if (!dos.exists(name)) return false;
  const auto f = dos.open_random(name, kSavedFileRecordLength);
  const Text first = f->read(1);
  if (byte_at(first, layout::kObjectPos) == layout::kSavedTextFile) return false;
  return f->records() > 1 || first.find_first_not_of('\0') != Text::npos;
}

// Opens the saved text aux_file_name names as the data file with file id 25, creating it when
// it is new. Returns why it cannot be, or nothing when it is open on current_slot.
std::optional<Text> open_saved_text(Editor& ed) {
  engine::RecordManager& rm = ed.scr.records;
  try {
    if (foreign_file(ed.s.dos(), trimmed(ed.b.aux_file_name))) return Text("NOT A SAVED TEXT");
    rm.file_id = layout::kSavedTextFile;
    rm.open_file();
    rm.cur_object = 0;  // its continuation records carry owner 0
    return std::nullopt;
  } catch (const DosError& e) {
    // A file opened before its header could be written has no file number of its own yet.
    for (int f = 2; f <= 4; ++f)
      if (ed.b.slot_table[f] == 0) ed.s.close_file(f);
    return platform::dos_error_words(e);
  }
}

// Asks for a file name on row 24 until one is accepted or the prompt is cancelled (Esc or an
// empty answer). A name that breaks the rules beeps and is asked for again. The name accepted is
// remembered in aux_file_name; a saved text is then opened through the record manager.
Prompted file_name_prompt(Editor& ed) {
  screen::Screen& scr = ed.scr;
  HandoverBlock& b = ed.b;
  const Text prefix = drive_prefix(b);
  Prompted p;
  for (;;) {
    scr.set_color(7, 0);
    scr.locate(kMessageRow, 35);
    scr.print("Filename? ");
    const screen::Field f =
        screen::read_field(scr, kMessageRow, 45, kNameLength, trimmed(b.aux_file_name), "FILENAME");
    scr.set_color(7, 0);
    if (f.result == screen::kEscaped || f.value.empty()) return p;
    if (auto name = whole_name(f.value, prefix)) {
      p.name = *name;
      break;
    }
    ed.beep();
  }
  b.aux_file_name = p.name;
  p.saved_text = ends_in_sav(p.name);
  p.state = Prompted::State::Ready;
  if (p.saved_text) {
    if (auto problem = open_saved_text(ed)) {
      p.state = Prompted::State::Refused;
      p.problem = *problem;
    }
  }
  scr.cursor_on();
  return p;
}

// The error line for a file that could not be used; the editor goes on.
void file_error(Editor& ed, std::string_view verb, const Text& name, const Text& problem) {
  ed.scr.error_line(Text(verb) + " " + name + " - " + problem);
  ed.scr.set_color(7, 0);
}

// How many lines a load may put in at line c: the empty lines at the end of the line store, and
// no more than there are lines from c to 500.
int room_at(const HandoverBlock& b, int c) {
  int empty = 0;
  while (empty < kLineLimit && b.pool[kLineLimit - empty].empty()) ++empty;
  return std::min(empty, kLineLimit - c + 1);
}

void not_enough_room(Editor& ed) {
  ed.beep();
  ed.scr.locate(kMessageRow, 15);
  ed.scr.print("NOT ENOUGH ROOM");
}

// ---- saving ----

void save_to_saved_text(Editor& ed, const Text& name, int c, int n) {
  engine::RecordManager& rm = ed.scr.records;
  HandoverBlock& b = ed.b;
  const int last = b.text_last;
  try {
    Text header = rm.read_raw(1);
    layout::EditorSettings settings;
    settings.left_margin = ed.left_margin();
    settings.right_margin = ed.right_margin();
    settings.alt_keys = b.alt_keys;
    settings.tab_stops = b.tab_stops;  // only the first 12 stops are kept
    put(header, layout::kSavedSettingsPos, settings.bytes());
    set_int(header, layout::kSavedCountPos, n);
    // The lines go into the header's chain; the file's earlier chain is reused and records left
    // over are emptied.
    rm.start_text = header;
    rm.link_pos = layout::kSavedLinkPos;
    rm.text_pos = layout::kSavedTextPos;
    rm.release_flag = false;
    rm.cur_object = 0;  // the chain's records carry owner 0
    b.text_first = c;
    b.text_last = c + n - 1;
    if (rm.records_left() < rm.records_for_text()) {
      // Near its last record number the file would fill part way through the chain: nothing is
      // written, and the text stays in the editor.
      file_error(ed, "CANNOT WRITE", name, "FILE FULL: save the text to another file");
      b.text_last = last;
      rm.release();
      return;
    }
    rm.write_text_lines();
    // Writing the chain may have allocated records: the header's own fields are taken as the
    // file has them now, everything after them from the new header.
    const Text now = rm.read_raw(1);
    rm.write_raw(1, mid(now, 1, layout::kSavedHeaderBytes) +
                        mid(rm.start_text, layout::kSavedHeaderBytes + 1));
    rm.release();  // the saving is a step of its own: stored whole, or not at all
  } catch (const DosError& e) {
    file_error(ed, "CANNOT WRITE", name, platform::dos_error_words(e));
  } catch (const platform::StepNotStored& e) {
    file_error(ed, "CANNOT WRITE", name, e.words);
  }
  b.text_last = last;
  rm.release();
}

void save_to_text_file(Editor& ed, const Text& name, int c, int n) {
  const platform::TextEncoding enc = ed.s.settings.text_encoding;
  try {
    auto out = ed.s.dos().open_output(name);
    for (int i = c; i < c + n; ++i) {
      const Text chars = coded_line_characters(line(ed.b, i));
      if (byte_at(chars, 1) == '*') continue;
      out->write_line(platform::encode_line(chars, enc));
    }
    out->close();
  } catch (const DosError& e) {
    file_error(ed, "CANNOT WRITE", name, platform::dos_error_words(e));
  }
}

// ---- loading ----

// The lines a host text file gives, at most `most` of them (the first ones), and how many
// characters of those had no form in the system's character set.
struct HostLines {
  std::vector<Text> lines;
  int replaced = 0;
  bool more = false;  // the file has lines beyond them
};

// Reads a host text file in two passes: the first tells its encoding, the second decodes its
// lines, each cut into screen rows, up to `most` of them.
HostLines read_host_lines(const platform::Dos& dos, const Text& name, int most) {
  platform::EncodingSniffer sniffer;
  {
    auto in = dos.open_input(name);
    while (!in->eof()) sniffer.feed(in->read_line());
  }
  HostLines got;
  auto in = dos.open_input(name);
  for (bool first = true; !in->eof(); first = false) {
    const platform::DecodedLine d =
        platform::decode_line(in->read_line(), sniffer.encoding(), first);
    std::string_view rest = d.text;
    std::size_t at = 0;  // position of rest in the decoded line
    do {
      if (static_cast<int>(got.lines.size()) == most) {
        got.more = true;
        return got;
      }
      const std::size_t n = platform::line_cut(rest);
      got.lines.emplace_back(rest.substr(0, n));
      got.replaced +=
          static_cast<int>(std::count_if(d.replaced.begin(), d.replaced.end(),
                                         [&](std::size_t r) { return r >= at && r < at + n; }));
      rest.remove_prefix(n);
      at += n;
    } while (!rest.empty());
  }
  return got;
}

// Loads a host text file at line c. A file that is not there is created empty first, as opening
// it for random access would, and gives no lines.
void load_text_file(Editor& ed, const Text& name, int c) {
  HandoverBlock& b = ed.b;
  HostLines got;
  try {
    if (!ed.s.dos().exists(name)) ed.s.dos().open_random(name, 1);
    got = read_host_lines(ed.s.dos(), name, room_at(b, c));
  } catch (const DosError& e) {
    file_error(ed, "CANNOT READ", name, platform::dos_error_words(e));
    return;
  }
  if (got.more) not_enough_room(ed);
  const int k = static_cast<int>(got.lines.size());
  insert_lines(b, c, k);
  for (int i = 0; i < k; ++i) line(b, c + i) = std::move(got.lines[static_cast<std::size_t>(i)]);
  b.text_last = std::max(b.text_last, c + k - 1);
  b.editor_state = 2;
  if (got.replaced > 0) {
    ed.scr.locate(kNoticeRow, 1);
    ed.scr.print(number_text(got.replaced) + (got.replaced == 1 ? "CHARACTER" : "CHARACTERS") +
                 " NOT IN THE PC CHARACTER SET BECAME \"?\"");
  }
}

// Loads a saved text at line c: its settings, then its lines.
void load_saved_text(Editor& ed, const Text& name, int c) {
  engine::RecordManager& rm = ed.scr.records;
  HandoverBlock& b = ed.b;
  try {
    const Text header = rm.read_raw(1);
    if (byte_at(header, layout::kSavedSettingsPos) == 0) {  // never saved into
      rm.release();
      ed.beep();
      return;
    }
    const auto settings = layout::EditorSettings::parse(
        mid(header, layout::kSavedSettingsPos, layout::kSavedSettingsLength));
    b.left_margin = settings.left_margin;
    b.right_margin = settings.right_margin;
    b.alt_keys = settings.alt_keys;
    b.tab_stops = trimmed(settings.tab_stops);
    ed.show_ruler();
    int k = std::max<int>(int_at(header, layout::kSavedCountPos), 0);
    if (const int room = room_at(b, c); k > room) {
      not_enough_room(ed);
      k = room;
    }
    if (k > 0) {
      insert_lines(b, c, k);
      const int last = std::max(b.text_last, c + k - 1);
      rm.start_text = header;
      rm.link_pos = layout::kSavedLinkPos;
      rm.text_pos = layout::kSavedTextPos;
      b.text_first = c;
      b.text_limit = c + k - 1;
      rm.read_text_lines();
      b.text_last = last;
      b.editor_state = 2;
    }
  } catch (const DosError& e) {
    file_error(ed, "CANNOT READ", name, platform::dos_error_words(e));
  }
  rm.release();
}

// What Delete shows after "UNSAVE:" for one file, in place of what it showed for the last one.
void show_unsave_result(Editor& ed, const Text& text) {
  constexpr std::size_t width = kUnsaveResultEnd - kUnsaveResultCol + 1;
  ed.scr.locate(kMessageRow, kUnsaveResultCol);
  ed.scr.print(pad(text, width));
}

// Save and Load: the file-name prompt, then the command for a saved text or for a host text file
// at the cursor line; a file the prompt could not open is told with the verb. The rows from the
// cursor row on are redisplayed afterwards.
template <class SavedText, class TextFile>
void on_named_file(Editor& ed, std::string_view verb, SavedText saved_text, TextFile text_file) {
  {
    BorrowedRecordManager borrowed(ed);
    const int c = ed.cursor_line();
    const Prompted p = file_name_prompt(ed);
    if (p.state == Prompted::State::Refused) {
      file_error(ed, verb, p.name, p.problem);
    } else if (p.state == Prompted::State::Ready) {
      p.saved_text ? saved_text(p.name, c) : text_file(p.name, c);
    }
  }
  // With the line bound given back: a load borrows it to end its read at the lines it inserted.
  ed.redisplay_from(ed.row);
}

}  // namespace

void save_lines(Editor& ed, int n) {
  // The lines from the cursor line to the end of the text at most.
  const int c = ed.cursor_line();
  n = std::clamp(std::min(n, ed.b.text_last - c + 1), 0, kLineLimit - c + 1);
  on_named_file(
      ed, "CANNOT WRITE", [&](const Text& name, int at) { save_to_saved_text(ed, name, at, n); },
      [&](const Text& name, int at) { save_to_text_file(ed, name, at, n); });
}

void load_text(Editor& ed) {
  screen::Screen& scr = ed.scr;
  ed.store_row();
  scr.locate(ed.row, ed.col);
  scr.set_color(31, 0);
  scr.print("*");
  scr.set_color(7, 0);
  scr.clear_message_rows();
  scr.print("LOAD:");
  on_named_file(
      ed, "CANNOT READ", [&](const Text& name, int at) { load_saved_text(ed, name, at); },
      [&](const Text& name, int at) { load_text_file(ed, name, at); });
}

void delete_saved_texts(Editor& ed) {
  screen::Screen& scr = ed.scr;
  ed.store_row();
  BorrowedRecordManager borrowed(ed);
  for (;;) {
    scr.set_color(7, 0);
    scr.locate(kMessageRow, 1);
    scr.print("UNSAVE:");
    const Prompted p = file_name_prompt(ed);
    if (p.state == Prompted::State::Cancelled) return;
    if (p.state == Prompted::State::Refused) {
      ed.beep();
      show_unsave_result(ed, p.problem);
      continue;
    }
    if (p.saved_text) ed.scr.records.release();
    try {
      ed.s.dos().remove(p.name);
      ed.b.aux_file_name.clear();
      show_unsave_result(ed, "FILE DELETED.");
    } catch (const DosError& e) {
      ed.beep();
      show_unsave_result(ed, platform::dos_error_words(e));
    }
  }
}

}  // namespace zarn::editor
