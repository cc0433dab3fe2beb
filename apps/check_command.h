// `zarn --check FILE`: checks a data file and prints what the checker finds.
//
// The object descriptions come from the dictionary ZRN20.DB in the home folder (ZARN_HOME, default
// $XDG_DATA_HOME/zarn, else ~/.local/share/zarn), or from the descriptions the system installs when
// there is no dictionary there. Each fault is printed on a line of its own, then one summary line.
// The result is the exit status: 0 for a sound file, 1 for a faulty one, 2 when the file or the
// dictionary cannot be read. Nothing is written to either file.
#pragma once

#include <iosfwd>
#include <string>

namespace zarn::app {

int run_check_command(const std::string& file);
int run_check_command(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace zarn::app
