/*
 * Runs the modules until they end with an exit status, or gives nothing once the key script is
 * exhausted.
 */
#include "tests/support/flow.h"

#include <cctype>

#include "apps/modules.h"

namespace zarn::test {

ModuleFactory Flow::modules() {
  // The factory holds a pointer to this Flow, which must outlive it.
  return [this, make = app::module_factory()](Session& s, ModuleKind k) {
    // Noted before the module is made, so `running` is right even if making it throws.
    running = k;
    return make(s, k);
  };
}

std::optional<int> Flow::run() {
  try {
    return app::run_zarn(t.session, modules());
  } catch (const platform::ScriptExhausted&) {
    return std::nullopt;
  }
}

std::optional<int> Flow::run_from(ModuleKind k) {
  try {
    return run_modules(t.session, k, modules());
  } catch (const platform::ScriptExhausted&) {
    return std::nullopt;
  }
}

std::string case_name(std::string_view description) {
  std::string n;
  for (char c : description)
    if (std::isalnum(static_cast<unsigned char>(c))) n += c;
  return n;
}

}  // namespace zarn::test
