// `zarn find [--app NAME] [QUERY] [--json]`: the thoughts IDEAprobe finds, without the screen.
//
// QUERY is what the STATEofMIND form takes, and fills the same conditions the same way:
// `--where 'CATEGORY OP VALUE'` up to five times (a category by its name or first letters, the
// form's operators, or the category alone), `--from DATE`, `--to DATE`, `--text TEXT` up to three
// times (case counts). The search is the selection's own, so thoughts come in its order. Each
// thought is one line (date, title and first text line, tab-separated), or with --json an array
// of objects (record number, ISO date, title, categorizations with typed values, text lines).
// Nothing is written: the application's saved conditions stay as they were.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zarn::app {

extern const char kFindHelp[];

int run_find_command(const std::vector<std::string>& args, std::ostream& out);

}  // namespace zarn::app
