// The zarn command line: flags, the launcher and the driver loop.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::app {

int main(int argc, char** argv);

// Runs the shell command `name` (apps, find, import, export, reorganize, check) with its
// arguments and streams, ending as apps/command_status.h says: its exit status. Nothing when no
// command has that name.
std::optional<int> run_shell_command(std::string_view name, const std::vector<std::string>& args,
                                     std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace zarn::app
