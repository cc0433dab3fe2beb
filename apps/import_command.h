// `zarn import [--app NAME] [--strict] FILE|-`: the import of the im/export screen without the
// screen. The exchange file (or the standard input) is read by the same rules, its thoughts stored
// as new thoughts in front of the collection, and the application's state saved as leaving the
// screens saves it. A header in error is reported on the error stream with its line number; the
// thought is then kept dated today and without categorizations, as "Continue" keeps it, or with
// --strict the import stops there and nothing of that thought is stored.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zarn::app {

extern const char kImportHelp[];

int run_import_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zarn::app
