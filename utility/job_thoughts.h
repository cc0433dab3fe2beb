// The thoughts a print or export job works through: the active list from its start, each thought
// read at the list position into current_thought with its text in the line store. The search of
// the IDEAprobe selection goes on as the job asks for thoughts (next match with its job setting:
// Esc during the search aborts the job).
#pragma once

#include "engine/record_manager.h"
#include "kernel/session.h"
#include "screen/screen.h"
#include "thoughts/next_match.h"

namespace zarn::utility {

// Reads thought r of the thought file into current_thought and its lines into the line store
// (lines 1 to 500 emptied first; text_last the last line read).
void read_thought(Session& s, engine::RecordManager& rm, int r);

// Reads the thought whose record number is the active list's entry at collected_pos.
void read_thought_at_list_position(Session& s, engine::RecordManager& rm);

// The first thought of the active list: the list label on the screen, the position before the
// first entry, next match and, when it found one, the thought read. Next match's result (0 found,
// -1 none, -2 Esc during the search).
//
// A shell command's job passes over the thoughts it cannot read (next match's setting, and a text
// chain that breaks off), telling on_passed_over; without it such a thought ends the module through
// the system-error report, as on the screens.
int first_job_thought(Session& s, engine::RecordManager& rm, screen::Screen& scr,
                      const thoughts::OnPassedOver& on_passed_over = {});

// The next thought of the active list, as first_job_thought goes on.
int next_job_thought(Session& s, engine::RecordManager& rm,
                     const thoughts::OnPassedOver& on_passed_over = {});

}  // namespace zarn::utility
