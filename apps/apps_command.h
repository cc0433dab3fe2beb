// `zarn apps`: the twelve application slots as the application menu holds them: slot number,
// name, drive, the data file, its thought count and the description; the current one marked
// with "*". Nothing is written.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zarn::app {

extern const char kAppsHelp[];

int run_apps_command(const std::vector<std::string>& args, std::ostream& out);

}  // namespace zarn::app
