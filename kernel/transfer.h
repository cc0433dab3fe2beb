// Transfer of control between modules. A routine that "never returns" (a hand-over from deep inside
// a function, the system-error report, the end of the run) throws Transfer; only the session's
// driver loop catches it. Transfer deliberately does not derive from std::exception, so no
// catch-all for ordinary errors can swallow it.
#pragma once

#include <string>

#include "base/bytes.h"

namespace zarn {

enum class ModuleKind { Launcher, M, O, R };

// The program name of a module, as the screens and messages know it.
const char* module_name(ModuleKind k);

struct Transfer {
  enum class Kind {
    HandOver,  // next module starts; block and open files kept
    Start,     // another program starts; nothing kept
    End,       // back to DOS
  };
  Kind kind = Kind::End;
  ModuleKind next = ModuleKind::M;  // HandOver
  Text program;                     // Start: "ZARN.EXE" or "ZARNG"
  int exit_status = 0;              // End
  std::string final_message;        // End: shown on the terminal after it is restored
  // End by the system-error report: the code of the failing check and the object it worked on
  // (code 0 for any other end).
  int error_code = 0;
  int error_object = 0;
};

}  // namespace zarn
