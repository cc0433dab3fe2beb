// `zarn export [--app NAME] [--collection | --current | QUERY] [options] [-o FILE]`: the export of
// the im/export screen without the screen. The thoughts a query finds (every thought without
// one), the collection or the current thought are written in the exchange format to the standard
// output or to FILE, shaped by the export options given as flags. QUERY is what `zarn find`
// takes. Nothing in the application changes.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zarn::app {

extern const char kExportHelp[];

int run_export_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zarn::app
