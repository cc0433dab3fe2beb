// The module objects of the zarn executable, by kind.
#pragma once

#include "kernel/module.h"

namespace zarn::app {

// Builds a fresh module of the kind asked for (the launcher, ZARNM, ZARNO or ZARNR).
ModuleFactory module_factory();

// Runs ZARN from the launcher on a session until the run ends; returns the exit status. An end
// requested from outside keeps the user's work (keep_work_on_end).
int run_zarn(Session& s);

}  // namespace zarn::app
