#include "main/zarnm.h"

#include "kernel/module_codes.h"
#include "main/categorize.h"
#include "main/main_menu.h"
#include "screen/date_entry.h"

namespace zarn::main {

Zarnm::Zarnm(Session& session)
    : Module(session, ModuleKind::M),
      rm(session, setting().records),
      scr(session, rm, setting().screen),
      ed(session, scr),
      edit([](Zarnm& m) { m.ed.edit(); }) {
  rm.check_date = screen::date_check(scr);
}

void Zarnm::body() {
  if (!common_startup()) end_run(1);
  b.pool[0] = "TOP";
  if (b.edit_mode.empty()) b.edit_mode = "W";
  if (!b.current_thought.empty()) {
    // Read again, so that current_thought holds its whole first record; nothing is shown.
    b.function_code = fn::kNone;
    show_thought(*this);
    // None of its text is on the screen: the first PgDn shows its first page, as after a summary.
    summary_shown = true;
  }
  main_menu(*this);
}

std::unique_ptr<Module> make_zarnm(Session& s,
                                   std::function<void(screen::Screen&)> save_application_state) {
  auto m = std::make_unique<Zarnm>(s);
  m->save_application_state = std::move(save_application_state);
  return m;
}

}  // namespace zarn::main
