/*
 * Shows one form or help text by running a single module in the launcher's place.
 * run_resource_view_command() prepares the home folder, lock, platform and terminal, then hands a
 * session to run_resource_view(), which a test can call with a platform of its own. The module
 * opens the dictionary and form database, looks the name up and draws. Its status and message
 * travel back through the session and are copied out before the terminal is given back.
 */
#include "apps/resource_view_command.h"

#include <exception>
#include <memory>
#include <optional>

#include "apps/environment.h"
#include "apps/launcher.h"
#include "apps/run_lock.h"
#include "engine/dictionary.h"
#include "engine/record_manager.h"
#include "kernel/module.h"
#include "platform/console_text.h"
#include "platform/services.h"
#include "platform/terminal_session.h"
#include "platform/terminal_signals.h"
#include "screen/form_database.h"
#include "screen/forms.h"
#include "screen/help.h"
#include "screen/resource_notation.h"
#include "screen/screen.h"

namespace zarn::app {

namespace {

constexpr int kLabelLength = 12;
// Also the start row for a name that has no entry, or whose entry is not among the embedded
// resources.
constexpr int kDefaultStartRow = 3;

// Takes the launcher's place for one run: the same start, then one form or one help text.
class ResourceViewer : public Module {
 public:
  ResourceViewer(Session& session, ResourceView view, Text name)
      : Module(session, ModuleKind::Launcher),
        view_(view),
        name_(std::move(name)),
        rm_(session, setting().records),
        scr_(session, rm_, setting().screen) {}

 protected:
  // The order matters: the form database is built or renewed by ensure_form_database() before it
  // is opened, and both views look names up in it.
  void body() override {
    fill_handover_block(s);
    engine::open_dictionary(s);
    ensure_form_database(s);
    screen::open_form_database(s, rm_);
    if (view_ == ResourceView::Form) show_form();
    else show_help();
  }

 private:
  void show_form() {
    const Text key = screen::form_name(name_);
    // Looked up before drawing, but acted on afterwards, so that draw_form() still gives its own
    // response to an unknown name.
    const std::optional<Text> filed = filed_name(key);
    int start = kDefaultStartRow;
    if (filed) {
      const screen::ResourceSet set = screen::compile_embedded_resources();
      // Searched by the full name of the entry found, since the name typed may be just its
      // beginning. The start row is taken from the embedded resource, not from the database.
      if (const screen::ResourceText* t = set.find(screen::kFormKind, *filed)) start = t->start_row;
    }
    scr_.screen_label = mid(name_, 1, kLabelLength);
    screen::draw_title_rows(scr_);
    // The position is set one row above the form: for start row 3, the cursor goes to row 2.
    scr_.row = start - 1;
    scr_.col = 1;
    screen::draw_form(scr_, key);
    // end_run() does not come back here, so the wait for Esc is reached only with a form on the
    // screen.
    if (!filed) end_run(1, "ZARN-SCR.T22 holds no screen form named " + name_);
    scr_.cursor_off();
    while (s.wait_key() != "\x1b") {
    }
  }

  void show_help() {
    scr_.help_context = mid(name_, 1, kLabelLength);
    // Settled before help() runs, so that the status concerns the topic asked for, whatever
    // further topics the user opens.
    const bool filed =
        filed_name(screen::stored_text_key(screen::kHelpKind, scr_.help_context)).has_value();
    scr_.clear_screen();
    screen::help(scr_);
    if (!filed) end_run(1, "ZARN-SCR.T22 holds no help text for " + name_);
  }

  // The name of the first text whose entry the key is a prefix of, as draw_form() and help() find
  // it; nothing when no entry matches.
  std::optional<Text> filed_name(const Text& key) {
    screen::RaisedBase raised(b);
    const auto entry = screen::find_stored_entry(rm_, key);
    if (!entry) return std::nullopt;
    // Cut to the label length and trimmed, so that it can be compared with the names in the
    // resource set.
    return trimmed(mid(entry->name, 1, kLabelLength));
  }

  ResourceView view_;
  Text name_;
  // Must stay declared before scr_, which is constructed from it: members are built in the order
  // of their declaration.
  engine::RecordManager rm_;
  screen::Screen scr_;
};

// These views never print.
class NoPrinter : public platform::Printer {
 public:
  bool write(std::string_view, const Interrupted&) override { return false; }
  bool close(const Interrupted&) override { return true; }
};

}  // namespace

int run_resource_view(Session& s, ResourceView view, std::string_view name) {
  // The factory below keeps its own copy of the name and does not depend on the caller's
  // characters.
  const Text n(name);
  return run_modules(s, ModuleKind::Launcher,
                     [view, n](Session& session, ModuleKind) -> std::unique_ptr<Module> {
                       return std::make_unique<ResourceViewer>(session, view, n);
                     });
}

int run_resource_view_command(ResourceView view, const char* name, bool mono) {
  // Refused before the environment is read, so a usage error touches neither home folder nor
  // terminal.
  if (name == nullptr || *name == '\0') {
    platform::print_error(view == ResourceView::Form
                              ? "--show-form needs a form name (try zarn --help)"
                              : "--show-help needs a help topic (try zarn --help)");
    return 2;
  }
  try {
    Environment env = read_environment();
    prepare_home(env);
    // Taken before the session opens any data file, and released after the objects declared below
    // it are gone.
    RunLock lock(env.home);
    platform::Dos dos(env.home, env.drives);
    Settings settings;
    settings.mono = mono;
    platform::SystemClock clock;
    platform::Memory memory;
    NoPrinter printer;
    int status = 0, end_signal = 0;
    std::string message;
    {
      // The inner block ends the session and then the terminal session, so the message below
      // appears on the restored terminal. What is needed from the session is copied out first.
      platform::TerminalSession ts;
      if (mono) ts.display().set_display_mode("M");
      Session s({ts.display(), ts.keyboard(), dos, ts.sound(), clock, memory, printer}, settings);
      status = run_resource_view(s, view, name);
      message = s.end_message;
      end_signal = s.end_signal;
    }
    if (!message.empty()) platform::print_error(message);
    // A run ended by a signal ends the process by that signal, after the terminal is restored and
    // the message printed, so the caller does not see an ordinary exit status.
    if (end_signal) platform::terminal_guard::die_of(end_signal);
    return status;
  } catch (const std::exception& e) {
    // A run lock held elsewhere also ends up here. The terminal session has been unwound by then,
    // so the text is readable.
    platform::print_error(e.what());
    return 1;
  }
}

}  // namespace zarn::app
