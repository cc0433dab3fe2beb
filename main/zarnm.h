// The main module ZARNM: the main menu and the work on thoughts.
//
// One object per start of the module holds the module-wide state that the thought functions share
// (the record manager with its call state, the screen with its drawing state, screen label and help
// context, the categorizing work list, the summary-shown flag). The functions themselves are free
// functions over this object, one file per group. Everything that outlives the module lives in
// the session's hand-over block.
//
// Start-up: the common start-up, then pool(0) = "TOP", edit_mode "W" when empty, the current thought
// read again (function code 0, nothing shown), and the main menu, which never returns.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "editor/editor.h"
#include "engine/record_manager.h"
#include "kernel/module.h"
#include "screen/screen.h"

namespace zarn::main {

class Zarnm : public Module {
 public:
  explicit Zarnm(Session& s);

  Session& session() { return s; }
  HandoverBlock& block() { return b; }

  engine::RecordManager rm;
  screen::Screen scr;
  editor::Editor ed;

  // Categorizing: the working definition of each slot 1-5 (empty = the slot holds nothing) and the
  // category numbers of the slots as stored when the categorization area was drawn.
  std::array<Text, 6> work_list;
  std::array<int, 6> stored_numbers{};
  // Set when the categorization area of the summary has been drawn (and at start-up, when the
  // current thought is read but not shown): the next PgDn shows the page at the top line.
  bool summary_shown = false;
  // Set by a function that leaves a message on the message rows when it returns: the main menu
  // then draws no prompt pair over it, so the message stays until the user's next key.
  bool message_standing = false;

  // Runs the editor on the line store (text_first, text_last, edit_top, text_limit, mode_title)
  // until Esc. Defaults to the real editor; tests may put a scripted one in its place.
  std::function<void(Zarnm&)> edit;

  // Saves the open application's state (collection, selection conditions, editor settings, current
  // thought, print options) as leaving the system does; run before another program starts, since
  // nothing of the run is kept then. The utility module owns the saving, so whoever builds this
  // module hands it in; empty saves nothing.
  std::function<void(screen::Screen&)> save_application_state;

 protected:
  void body() override;
};

// The factory the application's driver uses for ModuleKind::M, with the saving of the state.
std::unique_ptr<Module> make_zarnm(
    Session& s, std::function<void(screen::Screen&)> save_application_state = {});

}  // namespace zarn::main
