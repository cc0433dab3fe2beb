// The utility module ZARNO: entered by hand-over from ZARNM with a function code, it performs the
// service and hands back (code 54 ends the run).
#pragma once

#include <memory>

#include "kernel/module.h"

namespace zarn::utility {

std::unique_ptr<Module> make_zarno(Session& s);

}  // namespace zarn::utility
