#include "apps/modules.h"

#include "apps/launcher.h"
#include "apps/orderly_end.h"
#include "main/zarnm.h"
#include "utility/zarno.h"

namespace zarn::app {

ModuleFactory module_factory() {
  return [](Session& s, ModuleKind k) -> std::unique_ptr<Module> {
    switch (k) {
      case ModuleKind::Launcher: return make_launcher(s);
      case ModuleKind::M: return main::make_zarnm(s);
      case ModuleKind::O: return utility::make_zarno(s);
      case ModuleKind::R: break;
    }
    // The reorganizer is started from outside the main menu's reach for now: start the launcher.
    return make_launcher(s);
  };
}

int run_zarn(Session& s) { return run_modules(s, ModuleKind::Launcher, module_factory(), keep_work_on_end); }

}  // namespace zarn::app
