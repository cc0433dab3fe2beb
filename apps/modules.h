// The module objects of the zarn executable, by kind.
#pragma once

#include "kernel/module.h"

namespace zarn::app {

// Builds a fresh module of the kind asked for (the launcher, ZARNM, ZARNO or ZARNR).
ModuleFactory module_factory();

// Runs ZARN from the launcher on a session until the run ends; returns the exit status. An end
// requested from outside keeps the user's work (keep_work_on_end). make builds the modules.
int run_zarn(Session& s, const ModuleFactory& make = module_factory());

// Runs a reorganization of the current application (ZARNR, which starts the launcher when it is
// done, so the run goes on as usual) with the modules make builds; returns the exit status.
int run_reorganizer(Session& s, const ModuleFactory& make = module_factory());

}  // namespace zarn::app
