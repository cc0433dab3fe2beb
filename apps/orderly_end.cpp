#include "apps/orderly_end.h"

#include <csignal>
#include <cstdio>

#include "base/coded_text.h"
#include "engine/record_manager.h"
#include "kernel/module.h"
#include "kernel/system_error.h"
#include "platform/host_text.h"
#include "screen/screen.h"
#include "utility/application_menu.h"

namespace zarn::app {

namespace {

// A host path as text for the screen and the terminal: control bytes shown as \xNN.
std::string printable(const std::string& path) {
  std::string out;
  for (char c : path) {
    // Tested as unsigned, so UTF-8 bytes of 128 and above pass unchanged, while a line feed
    // becomes \x0a.
    auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

std::string signal_name(int sig) {
  switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    default: return sig ? "signal " + std::to_string(sig) : "the terminal closing";
  }
}

// The lines of the text being edited, as a recovery file holds them: lines text_first..text_last
// without the blank ones at the end, attributes dropped, each character as its code page 437 glyph
// in UTF-8.
std::vector<std::string> recovery_lines(const Session& s) {
  const HandoverBlock& b = s.block;
  const int first = std::max(1, b.text_first);
  int last = std::min(kLineLimit, b.text_last);
  while (last >= first && coded_line_characters(b.pool[last]).find_first_not_of(' ') == Text::npos)
    --last;
  std::vector<std::string> lines;
  for (int i = first; i <= last; ++i)
    lines.push_back(
        platform::encode_line(coded_line_characters(b.pool[i]), platform::TextEncoding::Utf8));
  return lines;
}

}  // namespace

std::string write_recovery_text(Session& s) {
  const std::vector<std::string> lines = recovery_lines(s);
  if (lines.empty()) return {};
  platform::Dos& dos = s.dos();
  for (int n = 1; n <= 999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "RECOV%03d.TXT", n);
    if (dos.exists(name)) continue;
    auto out = dos.open_output(name);
    for (const std::string& line : lines) out->write_line(line);
    out->close();
    dos.open_output(kRecoveryNote, true)->write_line(name);
    return name;
  }
  return {};
}

namespace {

// Keeps the text being edited: in a recovery file, or, when none can be written (a full disk), on
// the terminal once it is given back. What the end message says of it.
std::string keep_text(Session& s) {
  if (!s.store_edit) return {};
  s.store_edit();
  try {
    if (std::string name = write_recovery_text(s); !name.empty())
      return "; the text being edited is in " + printable(s.dos().resolve(name).string());
    return {};
  } catch (const platform::DosError& e) {
    for (const std::string& line : recovery_lines(s)) s.end_text += line + "\n";
    return std::string("; the text being edited could not be kept in a file (") + e.what() +
           "), so here it is:";
  }
}

// Saves the application state and the system record as leaving does, as a step of its own; what
// the end message says of it. Whatever stops the saving is said, never retried.
std::string save_state(Session& s) {
  // Saving on leaving is the utility module's close path, so it runs with that module's variants.
  engine::RecordManager rm(s, module_setting(ModuleKind::O).records);
  screen::Screen scr(s, rm, module_setting(ModuleKind::O).screen);
  const bool had_state = s.application_open && !s.block.app_name.empty();
  std::string failure;
  try {
    // A damaged file may end the saving in the system-error report.
    if (const auto report = trap_system_error([&] {
          utility::save_on_leaving(scr);
          s.commit_step();
        }))
      failure = report->text;
  } catch (const platform::StepNotStored& e) {
    failure = step_failure_message(e);
  } catch (const platform::DosError& e) {
    failure = e.what();
  }
  if (failure.empty()) return had_state ? ": the application state was saved" : "";
  s.drop_all_files();
  return ": the application state could not be saved (" + failure + ")";
}

}  // namespace

void keep_work_on_end(Session& s) {
  // The text first: it is what the user cannot get back otherwise.
  const std::string kept = keep_text(s);
  const std::string saved = save_state(s);
  s.end_message = "ended by " + signal_name(s.end_signal) + saved + kept;
}

std::vector<std::string> show_recovery_notice(Session& s) {
  platform::Dos& dos = s.dos();
  if (!dos.exists(kRecoveryNote)) return {};
  std::vector<std::string> names;
  {
    // The inner block closes the note before it is removed.
    auto in = dos.open_input(kRecoveryNote);
    while (!in->eof()) {
      Text name = in->read_line();
      if (!name.empty() && dos.exists(name)) names.push_back(name);
    }
  }
  // Removed before the wait for a key, so the notice is not repeated if the run ends during it.
  dos.remove(kRecoveryNote);
  if (names.empty()) return names;
  platform::Display& d = s.display();
  d.set_color(7, 0);
  d.clear_screen();
  d.print("ZARN was ended from outside while a text was being edited. The text was kept in\n\n");
  for (const auto& n : names) d.print("    " + n + "\n");
  d.print("\nin ZARN's home folder, " + printable(dos.home().string()) + ".\n\n");
  d.print("In the editor, Ctrl-L loads such a file by its name; Ctrl-U deletes it.\n\n");
  d.print("Press any key to go on.");
  s.wait_key();
  return names;
}

}  // namespace zarn::app
