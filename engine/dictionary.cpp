/*
 * Builds, verifies and opens the dictionary, then reads and writes its records for the modules.
 * open_dictionary drives the rest: when the file does not exist, create_dictionary fills a draft
 * that is then moved into place, and new or old, the file must pass dictionary_fault before the
 * session gets it. The check compares each object description with the one this system would
 * install. read_dictionary and write_dictionary work on the file that open_dictionary leaves in
 * the session, and both keep the field buffer of file number 1 equal to the record last
 * transferred.
 */
#include "engine/dictionary.h"

#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>

#include "engine/layouts.h"
#include "engine/object_descriptions.h"
#include "platform/file_layer.h"

namespace zarn::engine {

namespace {

using layout::AppSlot;
using layout::SystemRecord;

using layout::kFirstEnvironmentRecord;

// Printer environment 1: a plain printer that knows form feed, with no print effects, no
// character translation and no printer commands.
void write_plain_printer(platform::RandomFile& f) {
  layout::PrinterEnvironment e = layout::PrinterEnvironment::zero();
  e.name = "PLAIN";
  e.description = "PLAIN PRINTER: TEXT AS IS, FORM FEED AT PAGE END";
  e.top_of_form = 'Y';
  // One environment spans several consecutive dictionary records, so it is cut into its pieces
  // here and written from the first environment record on.
  const auto records = e.records();
  for (int i = 0; i < layout::kEnvironmentRecords; ++i)
    f.write(kFirstEnvironmentRecord + i, records[static_cast<std::size_t>(i)]);
}

}  // namespace

std::string dictionary_name(const Text& system_prefix) { return system_prefix + "20.DB"; }

void create_dictionary(platform::RandomFile& f) {
  const Text empty(layout::kDictionaryRecordLength, '\0');
  // This pass must come first. It gives the file its full length and leaves NULs in each record
  // that nothing below fills; run later, it would wipe the slots, descriptions and printer
  // environment.
  for (int r = 1; r <= kDictionaryRecords; ++r) f.write(r, empty);
  // Parsing a NUL record gives a system record with empty fields, so only those that differ need
  // to be set.
  SystemRecord sys = SystemRecord::parse(empty);
  sys.printer_environment = kFirstEnvironmentRecord;
  sys.aux_file_name = Text(14, ' ');
  f.write(layout::kSystemRecord, sys.bytes());
  for (int r = layout::kFirstAppSlot; r <= layout::kLastAppSlot; ++r)
    f.write(r, AppSlot::empty_slot().bytes());
  write_object_descriptions(f);
  write_plain_printer(f);
}

namespace {

std::string num(int v) { return std::to_string(v); }

std::string object_name(int n) {
  switch (n) {
    case layout::kMainDataFile: return "the main data file";
    case layout::kSavedTextFile: return "the saved-text file";
    case layout::kCategoryIndex: return "the category index";
    case layout::kDateValueIndex: return "the date value index";
    case layout::kNumericValueIndex: return "the numeric value index";
    case layout::kAlphaValueIndex: return "the alpha value index";
    case layout::kThoughtFile: return "the thought file";
    case layout::kFlagValueIndex: return "value index 70";
    case layout::kDateIndex: return "the date index";
    case layout::kAppStateFile: return "the application-state file";
    default: return "object " + num(n);
  }
}

// How a dictionary's description of object n differs from this system's, in the positions the
// engine reads; empty when it does not.
std::string description_difference(int n, const layout::ObjectDescription& want,
                                   const layout::ObjectDescription& have) {
  // One position to compare. With zero set, the expected value is 0 whatever the standard
  // description holds, because the running engine keeps its own state there.
  struct Field {
    const char* name;
    int pos;
    bool word;  // an int at pos, pos + 1
    bool zero;  // a working position: 0 in the dictionary
  };
  namespace pos = layout::description_pos;
  static constexpr Field kDataFile[] = {
      {"record length", pos::kRecordLength, true, false},
      {"initial allocation", pos::kInitialAllocation, true, false},
      {"extension size", pos::kExtensionSize, true, false},
      {"open file number", pos::kOpenFileNumber, false, true}};
  static constexpr Field kLogical[] = {{"record mark", pos::kRecordMark, false, false},
                                       {"data file", pos::kFileId, false, false},
                                       {"node capacity", pos::kNodeCapacity, false, false},
                                       {"leaf entry length", pos::kLeafEntryLength, false, false},
                                       {"key length", pos::kKeyLength, false, false},
                                       {"level limit", pos::kMaxLevels, false, false},
                                       {"cached root", pos::kRoot, true, true},
                                       {"cached leaf position", pos::kLeafCursor, false, true},
                                       {"cached height", pos::kHeight, false, true}};
  // The two data files are described by sizes and an open file number; the other objects by record
  // mark, node layout and cached tree state. Each kind is compared only in its own positions.
  const bool data_file = n == layout::kMainDataFile || n == layout::kSavedTextFile;
  std::string diff;
  // The tables differ in length, so both are turned into spans to give the conditional a single
  // type.
  for (const Field& f :
       data_file ? std::span<const Field>(kDataFile) : std::span<const Field>(kLogical)) {
    auto at = [&](const layout::ObjectDescription& d) {
      return f.word ? int_at(d.record, f.pos) : byte_at(d.record, f.pos);
    };
    // For example, a stored cached height of 2 is compared with 0 and yields "cached height 2, not
    // 0"; further differences follow after a comma.
    const int w = f.zero ? 0 : at(want), h = at(have);
    if (w == h) continue;
    if (!diff.empty()) diff += ", ";
    diff += std::string(f.name) + " " + num(h) + ", not " + num(w);
  }
  return diff;
}

}  // namespace

std::vector<std::string> dictionary_faults(std::string_view data) {
  std::vector<std::string> faults;
  // Whole records only. A file of 14000 bytes has 218 records of 64 bytes and 48 bytes over, so it
  // is reported both as cut short inside record 219 and as having too few records.
  const int records = static_cast<int>(data.size() / layout::kDictionaryRecordLength);
  if (data.size() % layout::kDictionaryRecordLength != 0)
    faults.push_back("it ends inside record " + num(records + 1) + ": that record is cut short");
  if (records < kDictionaryRecords) {
    faults.push_back("it has " + num(records) + " records where " + num(kDictionaryRecords) +
                     " are needed");
    // Stops here because the checks below take records by number, and substr throws when a record
    // starts beyond the end of the data.
    return faults;
  }
  // Record numbers start at 1: record 2, the system record, begins at byte 64.
  auto rec = [&](int n) {
    return data.substr(static_cast<std::size_t>(n - 1) * layout::kDictionaryRecordLength,
                       layout::kDictionaryRecordLength);
  };
  SystemRecord sys = SystemRecord::parse(rec(layout::kSystemRecord));
  // Slot 0 means that no application is current, so it is accepted beside the slot range.
  if (sys.current_slot != 0 &&
      (sys.current_slot < layout::kFirstAppSlot || sys.current_slot > layout::kLastAppSlot))
    faults.push_back("its system record names application slot " + num(sys.current_slot));
  for (const auto& [n, record] : standard_descriptions()) {
    // Both sides go through the same parser, so that the positions compared line up.
    auto want = layout::ObjectDescription::from_dictionary(n, record);
    auto have = layout::ObjectDescription::from_dictionary(n, rec(n));
    if (std::string diff = description_difference(n, want, have); !diff.empty())
      faults.push_back("its description of " + object_name(n) + " (record " + num(n) +
                       ") is not this ZARN's: " + diff);
  }
  return faults;
}

std::string dictionary_fault(const platform::RandomFile& f) {
  // The records the modules read, at once: this runs at every start.
  std::ifstream in(f.path(), std::ios::binary);
  // Room for exactly the 225 records, 14400 bytes; anything after them in the file is not read.
  std::string data(static_cast<std::size_t>(kDictionaryRecords) * layout::kDictionaryRecordLength,
                   '\0');
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  // Cuts the buffer to what was really read. A file that could not be opened gives 0 bytes, and so
  // the fault that it has 0 records.
  data.resize(static_cast<std::size_t>(in.gcount()));
  auto faults = dictionary_faults(data);
  return faults.empty() ? std::string() : faults.front();
}

// The fault is a clause whose subject "it" is the dictionary, as dictionary_faults words it, so it
// fits after the colon.
std::string dictionary_refusal(const std::filesystem::path& path, const std::string& fault) {
  return "the dictionary " + path.string() + " cannot be used: " + fault +
         ". It was left as it is: it holds your application slots and printer environments. "
         "Restore it from a backup, or move it away to get a new one (then name your "
         "applications again; their files stay as they are)";
}

void open_dictionary(Session& s) {
  const std::string name = dictionary_name(s.block.system_prefix);
  if (!s.dos().exists(name)) {
    // Built under another name and put in place whole, so that a run stopped half-way leaves no
    // half-made dictionary that the next start would refuse as damaged.
    const std::string draft = s.block.system_prefix + "20.NEW";
    {
      // The inner block ends the draft's handle before the file is synced and moved. A draft left
      // by a stopped run does no harm, since all 225 records are written again.
      auto d = s.dos().open_random(draft, layout::kDictionaryRecordLength);
      create_dictionary(*d);
    }
    try {
      // The draft's contents are synced before the move, so that the final name does not come to
      // stand for data that has not reached the disk.
      platform::file_layer::sync_path(s.dos().resolve(draft));
      platform::file_layer::put_in_place(s.dos().resolve(draft), s.dos().resolve(name));
    } catch (const platform::DosError& e) {
      // Keeps the original error code and adds the name of the dictionary, since the failure
      // itself concerns the draft.
      throw platform::DosError("cannot create the dictionary " + name + ": " + e.what(), e.error);
    }
  }
  auto f = s.dos().open_random(name, layout::kDictionaryRecordLength);
  // Checked while f is still local: a refusal throws before the session's file, slot mark or field
  // buffer for file number 1 is touched.
  if (std::string fault = dictionary_fault(*f); !fault.empty())
    throw std::runtime_error(dictionary_refusal(f->path(), fault));
  f->hold_writes(s.settings.sync);
  s.files[kDictionaryFile] = std::move(f);
  s.block.slot_table[kDictionaryFile] = 1;
  // The buffer has the length of a record from the start, before any record is read.
  s.block.field_buffer[kDictionaryFile] = Text(layout::kDictionaryRecordLength, '\0');
}

// Needs open_dictionary to have run, since that call puts the file in the session. The buffer
// changes only after the read succeeds.
Text read_dictionary(Session& s, int n) {
  Text rec = s.files[kDictionaryFile]->read(n);
  s.block.field_buffer[kDictionaryFile] = rec;
  return rec;
}

// The buffer receives the padded record, as written, and only after the write returns; if the
// write throws, it keeps its former contents.
void write_dictionary(Session& s, int n, const Text& record) {
  Text rec = pad(record, layout::kDictionaryRecordLength, '\0');
  s.files[kDictionaryFile]->write(n, rec);
  s.block.field_buffer[kDictionaryFile] = rec;
}

}  // namespace zarn::engine
