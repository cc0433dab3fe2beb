// Printing driven as a user would: an installation with the application BOOKS and its thoughts,
// the launcher opening it, and the main menu's F8 (or Alt-F8, the environments) handing over to
// ZARNO with the user's current thought and active list set as the test asks. The printer is the
// test printer, which records every byte.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "apps/modules.h"
#include "base/dates.h"
#include "engine/layouts.h"
#include "platform/keyboard.h"
#include "tests/support/app_builder.h"
#include "tests/support/flow.h"
#include "thoughts/thought_lists.h"
#include "utility/environment_records.h"

namespace zarn::test {

// ZARNM as these flows need it: the first start sets the user's thought and list and hands over
// to ZARNO with the function code; a later start (ZARNO handing back) ends the run.
class MenuProbe : public Module {
 public:
  MenuProbe(Session& session, std::function<void(Session&)> setup, int& starts)
      : Module(session, ModuleKind::M), setup_(std::move(setup)), starts_(starts) {}
  void body() override {
    if (++starts_ > 1) end_run(0);
    setup_(s);
    hand_over(ModuleKind::O);
  }

 private:
  std::function<void(Session&)> setup_;
  int& starts_;
};

struct PrintRun {
  Flow f;
  Session& s = f.t.session;
  platform::ScriptKeyboard& keys = f.keys();
  platform::RecordingPrinter& printer = f.t.pf.printer;
  std::unique_ptr<AppBuilder> app;
  int function_code = 8;
  int current = 0;              // the user's current thought; 0 for none
  std::vector<int> collection;  // the collection, made the active list
  int menu_starts = 0;
  std::optional<int> status;
  // Runs last in the user's setup, for lists and searches the fields above do not make.
  std::function<void(Session&)> also;

  static constexpr const char* kReturn = "\r";
  static constexpr const char* kEsc = "\x1b";
  const int kDate = date_code(1990, 3, 15);

  PrintRun() {
    open_installation(s, "BOOKS");
    app = std::make_unique<AppBuilder>(s);
  }

  int add(const std::vector<Text>& lines, const std::vector<Categorization>& cats = {}) {
    return app->add_thought(kDate, lines, cats);
  }

  void run() {
    if (app) app->close();
    app.reset();
    s.close_all_files();
    auto setup = [this](Session& ss) {
      HandoverBlock& b = ss.block;
      if (!collection.empty()) {
        thoughts::list_switch(ss, "");
        b.kept_list.clear();
        for (int r : collection) b.kept_list += int_text(r);
        thoughts::list_switch(ss, "G");
      }
      if (current) {
        engine::RecordManager rm(ss, module_setting(ModuleKind::Launcher).records);
        rm.select_file(engine::layout::kThoughtFile);
        rm.read_record(current);
        b.current_thought = rm.rec_image;
      }
      if (also) also(ss);
      b.function_code = function_code;
    };
    const ModuleFactory modules = app::module_factory();
    auto make = [&](Session& ss, ModuleKind k) -> std::unique_ptr<Module> {
      if (k == ModuleKind::M) return std::make_unique<MenuProbe>(ss, setup, menu_starts);
      return modules(ss, k);
    };
    try {
      status = run_modules(s, ModuleKind::Launcher, make);
    } catch (const platform::ScriptExhausted&) {
      status.reset();
    }
  }

  // ---- keys ----
  void type(std::string_view t) { keys.type(t); }
  void key(int scan) { keys.key(scan); }
  void enter(std::string_view t) {
    type(t);
    type(kReturn);
  }
  // At the option prompt: a key, or a key and the value its field reads.
  void option(std::string_view k) { type(k); }
  void option(std::string_view k, std::string_view value) {
    type(k);
    enter(value);
  }
  // From the title field: the title, then the options, then Return to print and Return for the
  // printer-ready question.
  void print_with(std::string_view title,
                  const std::vector<std::pair<std::string, std::string>>& options = {}) {
    enter(title);
    for (const auto& [k, v] : options) v.empty() ? option(k) : option(k, v);
    type(kReturn);
    type(kReturn);
  }

  // ---- what the run left ----
  std::string row(int r) const { return f.t.row(r); }
  HandoverBlock& block() { return s.block; }
  Text dictionary(int n) {
    platform::RandomFile d(f.t.pf.home.path() / "ZRN20.DB", 64);
    return d.read(n);
  }
  engine::layout::PrinterEnvironment environment(int k) {
    std::array<Text, engine::layout::kEnvironmentRecords> records;
    for (int i = 0; i < engine::layout::kEnvironmentRecords; ++i)
      records[static_cast<std::size_t>(i)] = dictionary(engine::layout::environment_record(k) + i);
    return engine::layout::PrinterEnvironment::parse(records);
  }
  int current_environment() {
    return utility::environment_of_record(
        engine::layout::SystemRecord::parse(dictionary(2)).printer_environment);
  }
};

struct PrintFlow : ::testing::Test, PrintRun {};

// The bytes of a page's text lines.
inline Text printed(const std::vector<Text>& lines) {
  Text t;
  for (const Text& l : lines) t += l + "\r\n";
  return t;
}
inline Text empty_lines(int n) {
  Text t;
  for (int i = 0; i < n; ++i) t += "\r\n";
  return t;
}

}  // namespace zarn::test
