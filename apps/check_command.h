// `zarn --check FILE`: checks a data file, or a dictionary (a name ending in ".DB"), and prints
// what the checker finds.
//
// A data file is checked with the object descriptions the system installs, which are the only
// ones it runs with; when the dictionary ZRN20.DB in the home folder (ZARN_HOME, default
// $XDG_DATA_HOME/zarn, else ~/.local/share/zarn) differs from them, a note says so on the error
// stream. Each fault is printed on a line of its own, then one summary line. The result is the
// exit status: 0 for a sound file, 1 for a faulty one, 2 when the file cannot be read. Nothing is
// written to any file.
#pragma once

#include <iosfwd>
#include <string>

namespace zarn::app {

int run_check_command(const std::string& file);
int run_check_command(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace zarn::app
