#include "engine/dictionary.h"

#include <filesystem>
#include <stdexcept>

#include "engine/layouts.h"
#include "engine/object_descriptions.h"

namespace zarn::engine {

namespace {

using layout::AppSlot;
using layout::SystemRecord;

constexpr int kFirstEnvironmentRecord = 100;

// Printer environment 1: a plain printer that knows form feed, with no print effects, no
// character translation and no printer commands.
void write_plain_printer(platform::RandomFile& f) {
  Text head = pad("PLAIN", 12) + pad("PLAIN PRINTER: TEXT AS IT IS, FORM FEED AT PAGE END", 50) + "Y";
  f.write(kFirstEnvironmentRecord, head);
  Text charset_tail(64, '\0');
  charset_tail[63] = ' ';
  f.write(kFirstEnvironmentRecord + 5, charset_tail);
}

}  // namespace

std::string dictionary_name(const Text& system_prefix) { return system_prefix + "20.DB"; }

void create_dictionary(platform::RandomFile& f) {
  const Text empty(layout::kDictionaryRecordLength, '\0');
  for (int r = 1; r <= kDictionaryRecords; ++r) f.write(r, empty);
  SystemRecord sys = SystemRecord::parse(empty);
  sys.printer_environment = kFirstEnvironmentRecord;
  sys.aux_file_name = Text(14, ' ');
  f.write(layout::kSystemRecord, sys.bytes());
  for (int r = layout::kFirstAppSlot; r <= layout::kLastAppSlot; ++r) f.write(r, AppSlot::empty_slot().bytes());
  write_object_descriptions(f);
  write_plain_printer(f);
}

std::string dictionary_fault(const platform::RandomFile& f) {
  if (f.records() < kDictionaryRecords)
    return "it has " + std::to_string(f.records()) + " records where " +
           std::to_string(kDictionaryRecords) + " are needed";
  SystemRecord sys = SystemRecord::parse(f.read(layout::kSystemRecord));
  if (sys.current_slot != 0 && (sys.current_slot < layout::kFirstAppSlot || sys.current_slot > layout::kLastAppSlot))
    return "its system record names application slot " + std::to_string(sys.current_slot);
  for (const auto& [n, record] : standard_descriptions()) {
    auto want = layout::ObjectDescription::from_dictionary(n, record);
    auto have = layout::ObjectDescription::from_dictionary(n, f.read(n));
    bool same = n == layout::kMainDataFile || n == layout::kSavedTextFile
                    ? have.record_length() == want.record_length()
                    : have.file_id() == want.file_id() && have.key_length() == want.key_length() &&
                          have.leaf_entry_length() == want.leaf_entry_length();
    if (!same) return "the description of object " + std::to_string(n) + " is not ZARN's";
  }
  return {};
}

void open_dictionary(Session& s) {
  const std::string name = dictionary_name(s.block.system_prefix);
  if (!s.dos().exists(name)) {
    // Built under another name and put in place whole, so that a run stopped half-way leaves no
    // half-made dictionary that the next start would refuse as damaged.
    const std::string draft = s.block.system_prefix + "20.NEW";
    {
      auto d = s.dos().open_random(draft, layout::kDictionaryRecordLength);
      create_dictionary(*d);
    }
    std::error_code ec;
    std::filesystem::rename(s.dos().resolve(draft), s.dos().resolve(name), ec);
    if (ec) throw platform::DosError("cannot create the dictionary " + name + ": " + ec.message());
  }
  auto f = s.dos().open_random(name, layout::kDictionaryRecordLength);
  if (std::string fault = dictionary_fault(*f); !fault.empty())
    throw std::runtime_error("the dictionary " + f->path().string() + " is damaged: " + fault +
                             ". It was left as it is.");
  s.files[kDictionaryFile] = std::move(f);
  s.block.slot_table[kDictionaryFile] = 1;
  s.block.field_buffer[kDictionaryFile] = Text(layout::kDictionaryRecordLength, '\0');
}

Text read_dictionary(Session& s, int n) {
  Text rec = s.files[kDictionaryFile]->read(n);
  s.block.field_buffer[kDictionaryFile] = rec;
  return rec;
}

void write_dictionary(Session& s, int n, const Text& record) {
  Text rec = pad(record, layout::kDictionaryRecordLength, '\0');
  s.files[kDictionaryFile]->write(n, rec);
  s.block.field_buffer[kDictionaryFile] = rec;
}

}  // namespace zarn::engine
