#include "apps/check_command.h"

#include <iostream>
#include <optional>
#include <stdexcept>

#include "apps/environment.h"
#include "engine/checker.h"
#include "engine/object_descriptions.h"
#include "platform/console_text.h"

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

// The descriptions the system writes into a new dictionary.
engine::Descriptions builtin_descriptions() {
  engine::Descriptions d;
  for (const auto& [n, record] : engine::standard_descriptions())
    d.add(engine::layout::ObjectDescription::from_dictionary(n, record));
  return d;
}

}  // namespace

int run_check_command(const std::string& file, std::ostream& out, std::ostream& err) {
  engine::Descriptions descriptions;
  if (auto dict = installed_dictionary()) {
    try {
      descriptions = engine::load_descriptions(*dict);
    } catch (const std::runtime_error& e) {
      err << platform::error_message(e.what());
      return 2;
    }
  } else {
    descriptions = builtin_descriptions();
  }
  engine::CheckReport report = engine::check_data_file(file, descriptions);
  if (!report.readable) {
    err << platform::error_message(report.summary());
    return 2;
  }
  for (const auto& f : report.faults) out << platform::escape_controls(f) << "\n";
  if (report.more_faults) out << "... and " << report.more_faults << " more faults\n";
  out << platform::escape_controls(report.summary()) << "\n";
  return report.sound() ? 0 : 1;
}

int run_check_command(const std::string& file) { return run_check_command(file, std::cout, std::cerr); }

}  // namespace zarn::app
