// `zarn print [--app NAME] [--collection | --current | QUERY] [-o FILE.pdf]`: the print job of
// the print screen without the screen, with the application's print options and title and the
// current printer environment. The thoughts a query finds (every thought without one), the
// collection or the current thought go to the printer ZARN_PRINTER names, or with -o to a PDF
// file. Nobody is asked to ready the printer or a sheet. Nothing in the application changes.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zarn::app {

extern const char kPrintHelp[];

int run_print_command(const std::vector<std::string>& args, std::ostream& out);

}  // namespace zarn::app
