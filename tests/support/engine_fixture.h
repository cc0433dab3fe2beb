// A session as the launcher leaves it for the engine: the dictionary ZRN20.DB with the standard
// object descriptions open on file number 1 (session.files[1], slot_table(1) in use, its 64-byte
// field_buffer(1)), system_prefix "ZRN", an application name, the initial pool bounds and
// pool(0) = "TOP". Engine tests select objects at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/record_manager.h"
#include "tests/support/test_platform.h"

namespace zarn::test {

// Fills a session's block and file number 1 as the launcher leaves them. The dictionary is
// created with the standard descriptions when write_dictionary, else opened as it is.
void launcher_block(Session& s, const Text& app_name, bool write_dictionary = true);

struct EngineSession : TestSession {
  explicit EngineSession(ModuleKind module = ModuleKind::M, Text app_name = "TEST");

  // The module whose row of settings the record managers made here take.
  ModuleKind module;
  const ModuleSetting& setting() const { return module_setting(module); }

  // A record manager on this session, as a fresh module builds it (path state empty).
  std::unique_ptr<engine::RecordManager> new_manager();
  // The session's current manager (made on first use); handover() replaces it with a fresh one,
  // as the next module after a hand-over would have, keeping block and open files.
  engine::RecordManager& rm();
  engine::RecordManager& handover(ModuleKind next);

  // Overwrites dictionary record n (a 64-byte description); takes effect for objects not loaded.
  void set_description(int n, const Text& record);
  // Whether the engine trusts its caches (engine_options).
  void trust_cache(bool on);

  // Host path and bytes of a DOS file name. Looking at the disk ends the step under way (its
  // writes are committed first), as a wait for a key would.
  std::filesystem::path path(std::string_view dos_name) const;
  std::string file_bytes(std::string_view dos_name) const;
  // The application's main data file.
  std::string main_file() const { return app_name + ".T22"; }
  // Record r (1-based, record length reclen) of a file as it is on disk.
  std::string disk_record(std::string_view dos_name, int r, int reclen = 256) const;
  // Overwrites bytes of a file on disk from the 1-based offset pos of record r.
  void poke(std::string_view dos_name, int r, int pos, std::string_view bytes, int reclen = 256);

  Text app_name;

 private:
  void end_step() const;
  std::unique_ptr<engine::RecordManager> rm_;
};

// Runs f, which must end the module through the system-error report; returns the row-24 text
// ("" and a test failure when f returned or ended otherwise).
std::string system_error_of(EngineSession& es, const std::function<void()>& f);

// Expects f to end in the system-error report with this code and object.
void expect_system_error(EngineSession& es, int code, int object, const std::function<void()>& f);

}  // namespace zarn::test
