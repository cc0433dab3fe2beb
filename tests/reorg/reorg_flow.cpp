/*
 * Drives a reorganization through a scripted keyboard and reads back what it left. Data is built
 * through app and keys are queued by rebuild_on; run then closes the builder and the session's
 * files, so that the reorganizer finds them free, and plays the script. Afterwards catalogue and
 * entries look through a newly reset session, while check and records_of work from the data file
 * itself.
 */
#include "tests/reorg/reorg_flow.h"

#include <algorithm>

#include "apps/modules.h"
#include "base/dates.h"
#include "engine/index_calls.h"
#include "engine/layouts.h"
#include "tests/support/engine_fixture.h"

namespace zarn::test {

using namespace engine::layout;

void ReorgFlow::install(const Text& name) {
  app.reset();
  s.reset();  // nothing of an earlier installation is kept
  app_name = name;
  std::filesystem::remove(data_file());
  open_installation(s, name);
  app = std::make_unique<AppBuilder>(s);
}

void ReorgFlow::run() {
  if (app) app->close();
  app.reset();
  s.close_all_files();
  // f.running keeps the module started last, so a test can tell where the script ran out.
  auto make = [this](Session& ss, ModuleKind k) -> std::unique_ptr<Module> {
    f.running = k;
    if (k == ModuleKind::R) {
      auto z = std::make_unique<reorg::Zarnr>(ss);
      z->before_step = before_step;
      return z;
    }
    if (k == ModuleKind::Launcher && !real_launcher)
      return std::make_unique<LauncherProbe>(ss, launcher_starts);
    return app::module_factory()(ss, k);
  };
  // Cleared because a test may run twice, and a script that runs out skips the assignment below.
  status.reset();
  try {
    status = app::run_reorganizer(s, make);
  } catch (const platform::ScriptExhausted&) {
  }
}

void ReorgFlow::rebuild_on(std::string_view drive, bool go_on) {
  // A typed letter completes the drive field without RETURN: "C" sends C, then one RETURN to begin
  // and one to read the result.
  keys.type(drive.empty() ? std::string_view("\r") : drive);
  keys.type("\r");  // begin the rebuild
  if (go_on) keys.type("\r");
}

AppBuilder& ReorgFlow::reopen() {
  app.reset();
  s.reset();
  launcher_block(s, app_name, false);
  app = std::make_unique<AppBuilder>(s);
  return *app;
}

std::string ReorgFlow::bytes_of(const std::filesystem::path& p) const { return file_contents(p); }

engine::CheckReport ReorgFlow::check() const {
  return engine::check_data_file(data_file(), engine::standard_description_set());
}

std::vector<std::string> ReorgFlow::catalogue() {
  AppBuilder& a = reopen();
  engine::RecordManager& rm = a.rm();
  platform::RandomFile file(data_file(), 256);
  std::vector<std::string> out;
  for (int r = 2; r <= file.records(); ++r) {
    if (byte_at(file.read(r), kObjectPos) != kThoughtFile) continue;
    const ThoughtRecord t = ThoughtRecord::parse(a.thought(r));
    std::string e = decode_date(t.date) + " |";
    for (const Text& line : a.lines(r)) e += line + "|";
    for (const auto& slot : t.slots) {
      // The first empty slot ends the list, so a slot filled after a gap is not shown.
      if (slot.category == 0) break;
      const Text& d = s.block.category_table[slot.category];
      if (d.empty()) continue;  // a category the file no longer defines
      // decode_value works from type_letter and stored_value and leaves its text in display_text,
      // so both are set before the call.
      rm.type_letter = static_cast<char>(def_type(d));
      rm.stored_value = slot.value;
      rm.decode_value();
      e += " " + trimmed(def_name(d)) + "=" + trimmed(rm.display_text);
    }
    out.push_back(e);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Text> ReorgFlow::entries(int object) {
  return engine::index_entries(reopen().rm(), object);
}

int ReorgFlow::records_of(int object) const {
  platform::RandomFile file(data_file(), 256);
  int n = 0;
  for (int r = 2; r <= file.records(); ++r) n += byte_at(file.read(r), kObjectPos) == object;
  return n;
}

}  // namespace zarn::test
