// The launcher ZARN: the first module of every run. It fills the hand-over block, opens the
// dictionary and the screen-form database (building it from the compiled resources when it is
// missing or older than them), then opens the current application and hands over to ZARNM, or
// hands over to ZARNO's application menu when there is none.
#pragma once

#include <memory>

#include "kernel/module.h"

namespace zarn::app {

std::unique_ptr<Module> make_launcher(Session& s);

// The record manager's options for a run: index updates trust the node cache (one process owns
// the files, and a lock keeps a second run away).
inline constexpr EngineOptions kEngineOptions{.trusts_caches = true};

// The start of every run, as the launcher does it: every file closed and the hand-over block
// filled afresh (system prefix, today's date, display mode and video segment of the settings,
// engine options, pool(0) "TOP", the compiled message lines).
void fill_handover_block(Session& s);
// The same without the message lines, which only the screens show: what work without the screen
// needs, and it spares compiling the resources.
void fill_run_fields(Session& s);

// The name of the file that records which resources ZARN-SCR.T22 was built from.
inline constexpr char kFormDatabaseStamp[] = "ZARN-SCR.VER";

// Builds ZARN-SCR.T22 from the compiled resources when it is missing, was built from other
// resources, fails the data-file checker or lacks a form or help text of the resources; leaves
// it open. Returns true when it was (re)built.
bool ensure_form_database(Session& s);

// What a module that builds its own block (ZARNR) needs of the installation before it starts:
// the dictionary, and the screen-form database built as the launcher builds it. Every file is
// closed and the block emptied again afterwards.
void prepare_installation(Session& s);

}  // namespace zarn::app
