// The module objects of the zarn executable, by kind.
#pragma once

#include "kernel/module.h"

namespace zarn::app {

// Builds a fresh module of the kind asked for (the launcher, ZARNM, ZARNO or ZARNR).
ModuleFactory module_factory();

// Runs ZARN from the launcher on a session until the run ends; returns the exit status.
int run_zarn(Session& s);

}  // namespace zarn::app
