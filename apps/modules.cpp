#include "apps/modules.h"

#include "apps/launcher.h"
#include "main/zarnm.h"
#include "reorg/zarnr.h"
#include "utility/zarno.h"

namespace zarn::app {

ModuleFactory module_factory() {
  return [](Session& s, ModuleKind k) -> std::unique_ptr<Module> {
    switch (k) {
      case ModuleKind::Launcher: return make_launcher(s);
      case ModuleKind::M: return main::make_zarnm(s);
      case ModuleKind::O: return utility::make_zarno(s);
      case ModuleKind::R: return reorg::make_zarnr(s);
    }
    return make_launcher(s);
  };
}

int run_zarn(Session& s) { return run_modules(s, ModuleKind::Launcher, module_factory()); }

int run_reorganizer(Session& s, const ModuleFactory& make) {
  prepare_installation(s);
  return run_modules(s, ModuleKind::R, make);
}

}  // namespace zarn::app
