// `zarn reorganize [--app NAME] [--yes]`: the reorganizer without its screen. It rebuilds the data
// file as ZARNR does (WORK.ORG on the application's own drive, the new file checked before it takes
// the old one's place) and prints the counts and the file's size before and after. Without --yes
// it asks on the terminal first. The screen's run lock is held throughout.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zarn::app {

extern const char kReorganizeHelp[];

// `answer` is where the question's answer is read from (the terminal's standard input).
int run_reorganize_command(const std::vector<std::string>& args, std::istream& answer,
                           std::ostream& out);

}  // namespace zarn::app
