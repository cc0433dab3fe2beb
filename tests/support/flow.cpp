#include "tests/support/flow.h"

#include "apps/modules.h"

namespace zarn::test {

std::optional<int> Flow::run() {
  try {
    return app::run_zarn(t.session);
  } catch (const platform::ScriptExhausted&) {
    return std::nullopt;
  }
}

std::optional<int> Flow::run_from(ModuleKind k) {
  try {
    return run_modules(t.session, k, app::module_factory());
  } catch (const platform::ScriptExhausted&) {
    return std::nullopt;
  }
}

int Flow::find_row(std::string_view text) const {
  for (int r = 1; r <= 25; ++r)
    if (row_has(r, text)) return r;
  return 0;
}

}  // namespace zarn::test
