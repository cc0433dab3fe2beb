// Showing a thought and categorizing it.
//
// Show thought reads a thought record (object 69) into current_thought, its first 10 lines into
// the line store (the reader keeps its continuation state when there are more), and, while
// function_code is above 0, draws the title rows and those lines on rows 3-12; unless the code is
// 0 the categorization area (rows 13-22) follows. Showing a thought gives each of its categories
// the thought's value as its last value.
//
// The categorization area shows the category names (row 16) and values (row 19) in columns 6, 21,
// 36, 51, 66 and the date (row 14, column 57); with function code 1 or 7 it goes on into
// categorizing, otherwise it marks a thought of more than 10 lines with a down arrow at row 13,
// column 41.
//
// Categorizing edits the five slots on that screen into the work list; nothing is stored before
// the confirmation. Storing writes the thought's slots (removed ones close up), keeps the value
// indexes and use counts in step, and makes the first category's slot pattern the proposal for
// the next thought without categorizations (4965 when that definition cannot be rewritten).
#pragma once

namespace zarn::main {

class Zarnm;

// The record: the current thought's own when function_code is 0 or less, else the entry at the
// list position of the active list.
void show_thought(Zarnm& m);
// Show thought of record r.
void show_thought_record(Zarnm& m, int r);
void show_categorization_area(Zarnm& m);
// Line store entries top line to top line + 9 on rows 3-12, as the summary shows them.
void draw_summary_lines(Zarnm& m);
// Categorize from the main menu (function code 7): draws the thought and its categorization area,
// then lets the user categorize it.
void categorize(Zarnm& m);

}  // namespace zarn::main
