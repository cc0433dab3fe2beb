/*
 * Builds a session without a screen and opens an application in it. The constructor takes the run
 * lock, checks the dictionary and opens it; choose_app() then finds the slot in that dictionary,
 * and open_for_reading() or open_for_writing() opens its data file through the shared open_app().
 * Files are examined before the session opens them for work, and refusals are thrown as
 * CommandError with the exit status the command should return.
 */
#include "apps/shell_session.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "apps/launcher.h"
#include "engine/checker.h"
#include "engine/dictionary.h"
#include "platform/host_text.h"
#include "reorg/work_files.h"
#include "utility/open_application.h"

namespace zarn::app {

namespace {

using namespace engine::layout;
namespace fs = std::filesystem;

// The lock, or why it cannot be had, as a command says it.
RunLock take_lock(const Environment& env) {
  std::error_code ec;
  // Asked first so that a missing home folder gets advice on setting up and not a complaint about
  // the lock file. With ec, a folder that cannot be examined counts as missing.
  if (!fs::is_directory(env.home, ec))
    throw CommandError(kExitCannot,
                       "ZARN is not set up in " + env.home.string() + " yet: start zarn once");
  try {
    // RunLock can be neither copied nor moved, so it has to be returned as a temporary, which is
    // built directly in lock_.
    return RunLock(env.home);
  } catch (const std::runtime_error& e) {
    throw CommandError(kExitCannot, e.what());
  }
}

Text upper(std::string_view t) {
  Text u(t);
  // Taken as unsigned char because toupper() is undefined for negative values, which characters
  // above 127 can have.
  std::transform(u.begin(), u.end(), u.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return u;
}

}  // namespace

// Members are built in the order the class declares them: the lock first, the session last, after
// the devices it uses. They go in reverse, so the lock outlasts the session. If the body throws,
// the destructor does not run, but the members are still destroyed and the lock is released.
ShellSession::ShellSession(const Environment& env, Settings settings, platform::Printer* printer)
    : lock_(take_lock(env)),
      dos_(env.home, env.drives),
      session_(platform::Platform{display_, keys_, dos_, sound_, clock_, memory_,
                                  printer ? *printer : idle_printer_},
               std::move(settings)) {
  const std::string dict = engine::dictionary_name("ZRN");
  if (!dos_.exists(dict))
    throw CommandError(kExitCannot,
                       "ZARN is not set up in " + env.home.string() + " yet: start zarn once");
  {
    // Opened for the check alone; the block closes it again before open_dictionary() opens the
    // dictionary for the session.
    auto f = dos_.open_random(dict, kDictionaryRecordLength);
    if (std::string fault = engine::dictionary_fault(*f); !fault.empty())
      throw CommandError(kExitCannot, engine::dictionary_refusal(f->path(), fault));
  }
  fill_run_fields(session_);
  engine::open_dictionary(session_);
}

ShellSession::~ShellSession() {
  // A command that wrote closes its files itself, so that a failure is told; here a command ends
  // that failed before it could.
  try {
    session_.close_all_files();
  } catch (...) {
    // An exception leaving a destructor would end the program, so files that cannot be closed
    // properly are dropped.
    session_.drop_all_files();
  }
}

std::unique_ptr<Session> ShellSession::side_session() {
  // Built on this object's platform, so it must be gone before the ShellSession is.
  auto side = std::make_unique<Session>(session_.pf, session_.settings);
  fill_run_fields(*side);
  engine::open_dictionary(*side);
  return side;
}

ChosenApp choose_app(Session& s, const std::optional<std::string>& name) {
  ChosenApp chosen;
  if (!name) {
    const SystemRecord sys = SystemRecord::parse(engine::read_dictionary(s, kSystemRecord));
    // The range is tested first, so a slot number outside it is never used to read a record.
    const bool none = sys.current_slot < kFirstAppSlot || sys.current_slot > kLastAppSlot ||
                      AppSlot::parse(engine::read_dictionary(s, sys.current_slot)).empty();
    if (none)
      throw CommandError(
          kExitCannot,
          "there is no current application: name one with --app (zarn apps lists them)");
    chosen.slot_record = sys.current_slot;
  } else {
    // Just the typed name is put in capitals; the slots' names are compared as they are stored.
    const Text wanted = upper(*name);
    std::vector<int> matches;
    Text names;
    for (int r = kFirstAppSlot; r <= kLastAppSlot; ++r) {
      const Text rec = engine::read_dictionary(s, r);
      const AppSlot slot = AppSlot::parse(rec);
      if (slot.empty()) continue;
      const Text full = utility::slot_app_name(rec);
      if (full == wanted) {
        // A full match discards the matches by bare name and ends the search. With slots B:BOOKS
        // and BOOKS, --app BOOKS takes the one without a drive, though B:BOOKS matches by its bare
        // name.
        matches = {r};
        break;
      }
      if (trimmed(slot.name) == wanted) {
        matches.push_back(r);
        names += (names.empty() ? "" : ", ") + full;
      }
    }
    if (matches.empty())
      throw CommandError(
          kExitUsage,
          "--app " + *name + ": there is no application of this name (zarn apps lists them)");
    // With B:BOOKS and C:BOOKS, --app BOOKS matches both; the message lists them and offers the
    // first, the part before the comma, as the example.
    if (matches.size() > 1)
      throw CommandError(kExitUsage, "--app " + *name + ": several applications have this name (" +
                                         names + "): name its drive too, as in " +
                                         names.substr(0, names.find(',')));
    chosen.slot_record = matches.front();
  }
  const Text rec = engine::read_dictionary(s, chosen.slot_record);
  chosen.slot = AppSlot::parse(rec);
  chosen.app_name = utility::slot_app_name(rec);
  return chosen;
}

namespace {

bool open_app(Session& s, engine::RecordManager& rm, const ChosenApp& app, bool create) {
  reorg::Target t = reorg::find_target([&](int n) { return engine::read_dictionary(s, n); },
                                       s.dos(), app.slot_record);
  // A refusal with fresh set means the application holds nothing yet: a reader gets false, a
  // writer goes on to create it. Any other refusal is an error for both.
  if (!t.refusal.empty() && t.fresh && !create) return false;
  if (!t.refusal.empty() && !t.fresh) throw CommandError(kExitCannot, t.refusal);
  // A refused target that goes on to be created takes its name from the chosen slot.
  const Text name = t.refusal.empty() ? t.app_name : app.app_name;
  {
    std::unique_ptr<platform::RandomFile> f;
    try {
      // This handle serves the check below and is closed at the end of the block, before the
      // record manager opens the file.
      f = s.dos().open_random(name + ".T22", kRecordLength + 1);
    } catch (const platform::DosError& e) {
      throw CommandError(kExitCannot,
                         "the data file of " + name + " cannot be opened: " + e.what());
    }
    if (std::string fault = engine::opening_fault(*f, kMainDataFile); !fault.empty())
      throw CommandError(kExitCannot, f->path().string() + " " + fault + "; zarn check " +
                                          platform::shell_word(f->path()) + " tells more");
  }
  // Held while the command works: no ZARN of another installation writes the file meanwhile. A file
  // just created was not locked by the look at it.
  s.application_lock =
      t.lock ? std::move(t.lock) : s.dos().lock(name + ".T22", platform::FileLock::Kind::Exclusive);
  if (!s.application_lock)
    throw CommandError(kExitCannot, name + ".T22 is open in another ZARN; leave it there first");
  s.block.app_name = name;
  // open_file() takes no arguments, so the file must be named beforehand; the category table comes
  // last because it is read through the open file.
  rm.file_id = kMainDataFile;
  rm.open_file();
  utility::load_category_table(s, rm);
  return true;
}

}  // namespace

bool open_for_reading(Session& s, engine::RecordManager& rm, const ChosenApp& app) {
  return open_app(s, rm, app, false);
}

void open_for_writing(Session& s, engine::RecordManager& rm, const ChosenApp& app) {
  // The result can be ignored: with create set, open_app() either returns true or throws.
  open_app(s, rm, app, true);
}

std::string terminal_text(std::string_view text) {
  return platform::encode_line(text, platform::TextEncoding::Utf8);
}

}  // namespace zarn::app
