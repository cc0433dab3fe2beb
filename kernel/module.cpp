#include "kernel/module.h"

#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/keyboard.h"

namespace zarn {

Module::Module(Session& session, ModuleKind kind) : s(session), b(session.block), kind_(kind) {}

void Module::start() { body(); }

bool Module::common_startup() {
  // Without the launcher's block nothing else is done.
  if (b.system_prefix.empty()) {
    s.display().print(Text(1, kBell) + "Must first run ZARN!");
    return false;
  }
  // Record buffers of the open files live in the block (field_buffer) and the files stay open in the
  // session, so re-attaching them needs no work here; file 1 is always the dictionary. What follows
  // starts every module with an empty text window.
  text_ceiling = 500;
  b.edit_top = 1;
  return true;
}

void hand_over(ModuleKind m) {
  Transfer t;
  t.kind = Transfer::Kind::HandOver;
  t.next = m;
  throw t;
}

void start_program(std::string_view p) {
  Transfer t;
  t.kind = Transfer::Kind::Start;
  t.program = Text(p);
  throw t;
}

void end_run(int status, std::string message) {
  Transfer t;
  t.kind = Transfer::Kind::End;
  t.exit_status = status;
  t.final_message = std::move(message);
  throw t;
}

std::string step_failure_message(const platform::StepNotStored& e) {
  return e.words + " writing " + e.file.filename().string() +
         (e.kept_in_journal ? ": the last step is kept in its journal"
                            : ": the last step was not stored");
}

namespace {

// Closes every file (which drops them all should that fail): nothing when they closed, else the
// words for what failed. A file that cannot be made lasting, or whose journal cannot be removed,
// is completed by its journal at its next opening.
std::optional<std::string> close_failure(Session& s) {
  try {
    s.close_all_files();
    return std::nullopt;
  } catch (const platform::StepNotStored& e) {
    return step_failure_message(e);
  } catch (const platform::DosError& e) {
    return std::string(e.what());
  }
}

// Closes every file at the end of the run; a failure is said, and the run's status is then 1.
int close_at_end(Session& s, int status) {
  const auto why = close_failure(s);
  if (!why) return status;
  s.end_message = *why;
  return status == 0 ? 1 : status;
}

// A run asked to end from outside ends here, once, whatever keeping the user's work or closing the
// files meets (a full disk, say): what failed is added to the end message, and nothing is tried
// again.
int end_on_request(Session& s, const platform::EndRequested& e, const EndRequestHandler& keep) {
  s.end_signal = e.signal;
  s.end_message = e.signal ? "ended by signal " + std::to_string(e.signal) : e.what();
  auto failed = [&s](const std::string& what) {
    s.drop_all_files();
    s.end_message += "; " + what;
  };
  try {
    if (keep) keep(s);
  } catch (const std::exception& f) {
    failed(f.what());
  } catch (const Transfer& t) {
    failed(t.final_message);
  }
  s.store_edit = nullptr;
  try {
    if (const auto why = close_failure(s)) s.end_message += "; " + *why;
  } catch (const std::exception& f) {
    failed(f.what());
  }
  return e.signal ? 128 + e.signal : 1;
}

}  // namespace

int run_modules(Session& s, ModuleKind first, const ModuleFactory& make,
                const EndRequestHandler& on_end_request) {
  ModuleKind next = first;
  for (;;) {
    s.store_edit = nullptr;  // belonged to the module before
    try {
      auto m = make(s, next);
      try {
        m->start();
      } catch (const platform::EndRequested& e) {
        // The module is still there: what it holds of the user's work can be kept.
        return end_on_request(s, e, on_end_request);
      }
      return 0;  // a module that returns ends the run
    } catch (const Transfer& t) {
      switch (t.kind) {
        case Transfer::Kind::HandOver: next = t.next; continue;
        case Transfer::Kind::Start:
          if (t.program == "ZARN.EXE") {
            if (const int status = close_at_end(s, 0); status != 0) return status;
            s.reset();
            next = ModuleKind::Launcher;
            continue;
          }
          // Any other program (ZARNG): the run ends here; the caller runs the configured command
          // once the terminal is restored.
          if (s.settings.zarng_command.empty()) s.end_message = kZarngNotInstalled;
          else s.exec_after = s.settings.zarng_command;
          if (const int status = close_at_end(s, 0); status != 0) {
            s.exec_after.clear();
            return status;
          }
          return 0;
        case Transfer::Kind::End:
          if (!t.final_message.empty()) s.end_message = t.final_message;
          return close_at_end(s, t.exit_status);
      }
    } catch (const platform::StepNotStored& e) {
      // The files go back to what is on disk and the application is opened again from them, so
      // that nothing in memory disagrees with the files. The text of a new thought is kept, unless
      // the step reached its journal whole: the opening completes it, and the text is stored.
      s.kept_text = e.kept_in_journal ? std::vector<Text>{} : std::move(s.step_text);
      s.step_text.clear();
      s.drop_all_files();
      s.notice_error = step_failure_message(e);
      s.notice_detail = s.kept_text.empty() ? "" : kTextKept;
      if (next == ModuleKind::Launcher) {
        s.end_message = s.notice_error;
        return 1;
      }
      s.reset();
      next = ModuleKind::Launcher;
      continue;
    } catch (const platform::DosError& e) {
      s.drop_all_files();
      s.end_message = std::string(module_name(next)) + ": " + e.what();
      return 1;
    }
  }
}

}  // namespace zarn
