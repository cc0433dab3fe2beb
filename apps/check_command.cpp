#include "apps/check_command.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "apps/environment.h"
#include "apps/run_lock.h"
#include "engine/checker.h"
#include "platform/console_text.h"
#include "platform/dos.h"

namespace zarn::app {

namespace fs = std::filesystem;

namespace {

// The dictionary of this installation, when there is one.
std::optional<fs::path> installed_dictionary() {
  try {
    fs::path p = read_environment().home / "ZRN20.DB";
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
  } catch (const std::runtime_error&) {
  }
  return std::nullopt;
}

// A dictionary by its name: ZRN20.DB, or any name ending in ".DB".
bool dictionary_name(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext == ".DB";
}

int report(const engine::CheckReport& r, std::ostream& out, std::ostream& err) {
  if (!r.readable) {
    err << platform::error_message(r.summary());
    return 2;
  }
  for (const auto& f : r.faults) out << platform::escape_controls(f) << "\n";
  if (r.more_faults) out << "... and " << r.more_faults << " more faults\n";
  out << platform::escape_controls(r.summary()) << "\n";
  return r.sound() ? 0 : 1;
}

// A journal a run left beside the file is replayed first, as opening the file in ZARN would.
void replay_journal(const fs::path& file, std::ostream& out) {
  std::error_code ec;
  const fs::path journal = platform::journal_path(file);
  if (!fs::exists(journal, ec) || !fs::is_regular_file(file, ec)) return;
  const int units = platform::RandomFile(file, 1).replayed_units();
  out << platform::escape_controls(
             "zarn: replayed " + std::to_string(units) + " unfinished step" +
             (units == 1 ? "" : "s") + " from the journal " + journal.string() +
             (units == 0 ? " (it held none whole) and removed it" : " and removed it"))
      << "\n";
}

}  // namespace

int run_check_command(const std::string& file, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  const bool journal = fs::exists(platform::journal_path(file), ec);
  const bool dictionary = dictionary_name(file);
  // A file a ZARN has open changes while it would be read, and its journal is that ZARN's own: it
  // is neither checked nor replayed. Checks may run side by side; one that replays a journal left
  // behind holds the file alone meanwhile. The dictionary is held by the run on its home folder.
  std::unique_ptr<platform::FileLock> lock;
  std::optional<RunLock> run_lock;
  const std::string in_use = file +
                             " is open in another ZARN, where it may change while it is read; "
                             "leave the application there first, then check it";
  if (dictionary) {
    if (journal) {
      try {
        run_lock.emplace(fs::path(file).parent_path());
      } catch (const std::runtime_error&) {
        err << platform::error_message(in_use);
        return 2;
      }
    }
  } else if (fs::is_regular_file(file, ec)) {
    try {
      lock = platform::FileLock::take(
          file, journal ? platform::FileLock::Kind::Exclusive : platform::FileLock::Kind::Shared);
      if (!lock) {
        err << platform::error_message(in_use);
        return 2;
      }
    } catch (const platform::DosError&) {
      // A file that cannot be opened: the check says why.
    }
  }
  try {
    replay_journal(file, out);
  } catch (const platform::DosError& e) {
    err << platform::error_message(std::string("cannot replay the journal: ") + e.what());
    return 2;
  }
  if (dictionary) return report(engine::check_dictionary(file), out, err);
  // ZARN runs only with a dictionary that describes every object as it does, so its data files are
  // checked with those descriptions; a dictionary that differs is reported, not used.
  if (auto dict = installed_dictionary()) {
    auto d = engine::check_dictionary(*dict);
    if (!d.sound())
      err << platform::escape_controls("zarn: note: " + dict->string() + " cannot be used (" +
                                       (d.readable ? d.faults.front() : d.error) +
                                       "); zarn --check " + dict->string() + " lists its faults. " +
                                       file + " is checked with ZARN's own descriptions.")
          << "\n";
  }
  return report(engine::check_data_file(file, engine::standard_description_set()), out, err);
}

int run_check_command(const std::string& file) {
  return run_check_command(file, std::cout, std::cerr);
}

}  // namespace zarn::app
