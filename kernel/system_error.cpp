#include "kernel/system_error.h"

#include "kernel/module.h"

namespace zarn {

std::string system_error_text(int code, int object) {
  return "SYSTEM ERROR:  CODE =" + number_text(code) + "  MR =" + number_text(object) +
         " -  Refer to Message Manual";
}

namespace {

// What the user can do next about the data file the failing check was working on: most reports
// come from a damaged file, and the checker says what is wrong with it.
std::string damage_advice(const Session& s) {
  const int f = s.block.current_slot;
  if (f < 2 || f > 4 || !s.files[static_cast<std::size_t>(f)]) return {};
  const auto& path = s.files[static_cast<std::size_t>(f)]->path();
  return ". To see whether " + path.filename().string() + " is damaged: zarn --check " +
         platform::shell_word(path);
}

}  // namespace

void system_error(Session& s, int code, int object) {
  auto& d = s.display();
  if (code == -9) {
    d.locate(1, d.cursor_col());
    s.close_all_files();
    end_run(0);
  }
  // Clear the message rows: 79 blanks in attribute 3 at column 1 of rows 24 and 25.
  for (int r = 24; r <= 25; ++r)
    for (int c = 1; c <= 79; ++c) {
      d.write_byte(platform::Display::offset(r, c), ' ');
      d.write_byte(platform::Display::offset(r, c) + 1, 3);
    }
  d.locate(24, 1);
  std::string text = system_error_text(code, object);
  d.print(Text(1, '\a') + text);
  d.present();
  // The step under way is not stored: the files keep what the last whole step left.
  s.discard_step();
  Transfer t;
  t.kind = Transfer::Kind::End;
  t.exit_status = 1;
  t.final_message = text + damage_advice(s);
  t.error_code = code;
  t.error_object = object;
  throw t;
}

}  // namespace zarn
