#include "apps/modules.h"

#include "apps/launcher.h"
#include "apps/orderly_end.h"
#include "main/zarnm.h"
#include "reorg/zarnr.h"
#include "utility/app_state.h"
#include "utility/zarno.h"

namespace zarn::app {

namespace {

// The state of the application open in this run, when one is: ZARNM saves it before it starts
// another program.
void save_open_application(screen::Screen& scr) {
  if (!scr.session.block.app_name.empty() && scr.session.application_open)
    utility::save_application_state(scr);
}

}  // namespace

ModuleFactory module_factory() {
  return [](Session& s, ModuleKind k) -> std::unique_ptr<Module> {
    switch (k) {
      case ModuleKind::Launcher: return make_launcher(s);
      case ModuleKind::M: return main::make_zarnm(s, save_open_application);
      case ModuleKind::O: return utility::make_zarno(s);
      case ModuleKind::R: return reorg::make_zarnr(s);
    }
    return make_launcher(s);
  };
}

int run_zarn(Session& s, const ModuleFactory& make) {
  return run_modules(s, ModuleKind::Launcher, make, keep_work_on_end);
}

int run_reorganizer(Session& s, const ModuleFactory& make) {
  prepare_installation(s);
  return run_modules(s, ModuleKind::R, make);
}

}  // namespace zarn::app
