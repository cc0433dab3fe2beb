// `zarn --show-form NAME` and `zarn --show-help TOPIC`: one screen form or help text on the real
// terminal, as the programs show it, for the end-to-end tests and for whoever edits resources/.
//
// Both open ZARN_HOME's dictionary and screen-form database the way the launcher does (building
// them when missing or older than the binary's resources), under the run lock. Then
// - a form: the screen is cleared, the title rows are drawn with NAME as the screen label, and the
//   form is drawn from the row its resource's @start names (3 when it has none); Esc ends;
// - help: the help routine runs on the help context TOPIC (paging, pointing and further topics as
//   on every screen) and the command ends when it returns.
// A name with nothing filed under it rings the bell (a form then draws nothing); the command ends
// at once with status 1 and says so on the restored terminal. A missing name is a usage error (2).
#pragma once

#include <string_view>

#include "kernel/session.h"

namespace zarn::app {

enum class ResourceView { Form, Help };

// The view on a session whose platform is ready (the terminal's, or a test's): fills the block,
// opens the files, shows `name`. Returns the exit status; s.end_message says why when it is not 0.
int run_resource_view(Session& s, ResourceView view, std::string_view name);

// The command: environment, home folder, run lock and terminal, then run_resource_view. name is
// null when the command line gave none.
int run_resource_view_command(ResourceView view, const char* name, bool mono);

}  // namespace zarn::app
