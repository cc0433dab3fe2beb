// The data-file checker: walks a data file and verifies every structure, reporting each fault in
// plain words.
//
// It reads the file and never writes it. It verifies the header (file id, object entries, the
// high-water mark against the file, record counts), the free list, every index the header lists
// (node layout, key order, levels, inner keys against their children, the leaf chain), the text
// chains of the thought file, and every record's owner. For an application it also checks the
// value indexes and the date index against the thoughts, the categories' use counts and the
// application-state records; for the screen-form database, its index of forms and help texts
// against their texts. Every walk is bounded by the number of records, so a damaged file can
// neither crash nor hang it, and its cost grows as n log n in the file size.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/layouts.h"
#include "platform/dos.h"

namespace zarn::engine {

// The object descriptions of an installation: description n describes object n.
struct Descriptions {
  std::array<std::optional<layout::ObjectDescription>, 256> object;

  const layout::ObjectDescription* find(int n) const {
    return n >= 0 && n < 256 && object[static_cast<std::size_t>(n)]
               ? &*object[static_cast<std::size_t>(n)]
               : nullptr;
  }
  void add(const layout::ObjectDescription& d) {
    object[static_cast<std::size_t>(d.number & 0xFF)] = d;
  }
};

// The descriptions held by a dictionary file (64-byte records; records 18 to 99 that are not all
// NUL). Throws std::runtime_error when the file cannot be read.
Descriptions load_descriptions(const std::filesystem::path& dictionary);

enum class FileKind {
  Automatic,  // the screen-form database by its name "ZARN-SCR", or by having no category and
              // no date index; an application otherwise
  Application,
  ScreenForms,
  Dictionary,  // ZRN20.DB (check_dictionary)
};

struct CheckOptions {
  FileKind kind = FileKind::Automatic;
  int file_id = 0;               // 0: from a name ending in ".T<n>", else 22
  std::size_t max_faults = 500;  // faults beyond these are counted, not listed
};

struct CheckReport {
  std::string file;
  bool readable = false;
  std::string error;  // why the file could not be read
  FileKind kind = FileKind::Application;
  std::vector<std::string> faults;
  std::size_t more_faults = 0;  // faults found beyond max_faults

  // What the walk found.
  int records = 0;  // whole records in the file
  int high_water = 0;
  int free_records = 0;
  int thoughts = 0;  // live thought records (texts in the screen-form database)
  int deleted = 0;   // abandoned records
  int indexes = 0;
  int index_entries = 0;
  int applications = 0;  // a dictionary's named application slots
  // The screen-form database: the index entry (kind byte and name, blank padded to 12) of every
  // text that can be read.
  std::vector<std::string> stored_texts;

  bool sound() const { return readable && faults.empty() && more_faults == 0; }
  std::size_t fault_count() const { return faults.size() + more_faults; }
  // One line: the file's contents and its verdict.
  std::string summary() const;
};

CheckReport check_data_file(const std::filesystem::path& file, const Descriptions& descriptions,
                            const CheckOptions& options = {});

// Checks a dictionary as the system reads it: its size, the system record, the twelve application
// slots and every object description against this system's.
CheckReport check_dictionary(const std::filesystem::path& file);

// The descriptions this system installs in a new dictionary, which every dictionary it accepts
// holds.
Descriptions standard_description_set();

// The quick check made before a data file of file id `file_id` is opened by the record manager,
// which would write a new header over a file it does not know. Why the file cannot be used as it
// is, as a clause after its name ("is not a ZARN application", "is cut short: ..."), or empty. An
// empty file (or one whose only record is all NUL, a header not yet written) is new; a file that
// holds anything else is never taken for a new one.
std::string opening_fault(const platform::RandomFile& f, int file_id);

}  // namespace zarn::engine
