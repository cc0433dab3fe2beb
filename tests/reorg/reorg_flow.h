// A reorganization on the test platform: an installation whose current application is made with
// the app builder, ZARNR run as `zarn --reorganize` runs it (with a stand-in for the launcher that
// records that it was started, or the real one), and what the run leaves: the screen, the files
// and the thoughts as a user would list them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/checker.h"
#include "reorg/zarnr.h"
#include "tests/support/app_builder.h"
#include "tests/support/flow.h"

namespace zarn::test {

// The launcher as far as these flows need it: it notes that it was started and ends the run.
class LauncherProbe : public Module {
 public:
  LauncherProbe(Session& session, int& starts)
      : Module(session, ModuleKind::Launcher), starts_(starts) {}
  void body() override {
    ++starts_;
    end_run(0);
  }

 private:
  int& starts_;
};

struct ReorgFlow : ::testing::Test {
  Flow f;
  Session& s = f.t.session;
  platform::ScriptKeyboard& keys = f.keys();
  Text app_name = "BOOKS";
  std::unique_ptr<AppBuilder> app;
  std::function<void(reorg::FileStep)> before_step;
  bool real_launcher = false;
  int launcher_starts = 0;
  std::optional<int> status;  // the exit status; nothing when the key script ran out first

  ReorgFlow() { install("BOOKS"); }

  // An installation whose current application is `name`, new and open for building.
  void install(const Text& name);
  // Runs the reorganization until the run ends or the key script is used up.
  void run();
  // Keys that reorganize with the work drive typed (empty: the proposed one), the rebuild
  // confirmed, and its result read when go_on.
  void rebuild_on(std::string_view drive = "C", bool go_on = true);
  // The application opened again for looking at (and building on), as the launcher opens it.
  AppBuilder& reopen();

  std::filesystem::path path(std::string_view dos_name) const {
    return f.t.pf.dos.resolve(dos_name);
  }
  std::filesystem::path data_file() const { return path(app_name + ".T22"); }
  std::string bytes_of(const std::filesystem::path& p) const;
  bool exists(std::string_view dos_name) const { return std::filesystem::exists(path(dos_name)); }
  // The checker's verdict on the application's data file.
  engine::CheckReport check() const;
  // Every thought as one line of its date, its text lines and its categorizations (name=value, of
  // categories the file defines), sorted: what a user would list, whatever the record numbers.
  std::vector<std::string> catalogue();
  // The entries of an index, in key order.
  std::vector<Text> entries(int object);
  // Records of the data file whose first byte is `object` (69 thoughts, 73 state, 1 deleted).
  int records_of(int object) const;
  // Screen row r with trailing blanks removed.
  std::string row(int r) const { return f.t.row(r); }
};

}  // namespace zarn::test
