// The hand-over block: every variable that outlives one module, under its own names and in the
// declared order. The launcher (or the reorganizer for itself) fills it; modules read and change it;
// it survives every hand-over unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "base/numbered_array.h"
#include "kernel/thought_list.h"

namespace zarn {

// Pool zone bounds, by index into HandoverBlock::pool_bounds.
enum PoolBound : int {
  kDescriptorBase = 0,  // first bound: pool(descriptor base + n) holds object n's description
  kNodeCacheBase = 2,   // third bound: node-cache entries are numbered from here
  kNodeCacheAlloc = 3,  // fourth bound: node-cache allocation pointer
  kNodeCacheEnd = 5,    // sixth bound: top of the node-cache zone
};

inline constexpr std::array<int, 11> kInitialPoolBounds = {512, 676, 676, 676, 740, 740,
                                                           740, 800, 800, 800, 800};

// The highest line of the line store, which fills pool(1) upwards.
inline constexpr int kLineLimit = 500;

// The conditions of an IDEAprobe selection as the block keeps them: the criteria, the match
// texts and the date range.
struct SearchConditions {
  NumberedArray<Text, 1, 5> criteria;
  NumberedArray<Text, 1, 3> match_texts;
  int date_from = 62, date_to = 62;
  friend bool operator==(const SearchConditions&, const SearchConditions&) = default;
};

// The record manager's options, as the module that starts it sets them.
struct EngineOptions {
  // One process owns the files (a lock keeps a second run away): index updates trust the node
  // cache, and the data files' records are cached (see engine/record_io.h). Off, every read goes
  // to the file, so a file changed behind the engine is seen.
  bool trusts_caches = false;
};

struct HandoverBlock {
  Text system_prefix;                                    // "ZRN"; empty = the launcher has not run
  Text app_name;                                         // open application, e.g. "B:BOOKS"
  Text today_key;                                        // today, 2 bytes high byte first
  int today = 0;                                         // today's date code
  Text display_mode;                                     // "M" monochrome, "C" colour
  Text alt_keys;                                         // editor's alternate key values, 12 chars
  EngineOptions engine_options;                          // the record manager's options
  int current_slot = 0;                                  // file number the record manager works on
  int video_segment = 0xB800;                            // B000 monochrome, B800 colour
  int editor_state = 0;                                  // 0 unchanged, 1 row not stored, 2 changed
  std::array<int, 11> pool_bounds = kInitialPoolBounds;  // zone bounds of the pool
  NumberedArray<Text, 0, 800> pool;                      // general string pool
  NumberedArray<int, 0, 4> slot_table;  // per file number, pool index of its description
  NumberedArray<Text, 0, 120>
      message_lines;  // prepared coded lines (line:: in kernel/module_codes.h)
  NumberedArray<Text, 0, 255> category_table;  // category definitions 1-255
  NumberedArray<Text, 1, 5> state_conditions;  // the five criteria of the selection, 1-5
  NumberedArray<Text, 1, 3> match_texts;       // the three match texts, 1-3
  int date_from = 62, date_to = 62;            // date range of the selection
  int category_count = 0;                      // highest category number in use
  int select_index = 0;                        // index used by the last selection
  Text select_key;                             // resume point of the last selection scan
  int select_keylen = 0;
  Text current_thought;    // first record of the current thought
  ThoughtList prior_list;  // home of the selection
  int prior_pos = 0;
  ThoughtList kept_list;  // home of the collection
  int kept_pos = 0;
  ThoughtList collected = "A";  // the active list, or "A" when none is active
  int collected_pos = 0;        // 1-based byte index of the current entry
  int function_code = 0;        // service requested from ZARNO (fn:: in kernel/module_codes.h)
  int left_margin = 1, right_margin = 80;  // editor margins
  Text tab_stops = Text{10, 20, 30, 40, 50, 60, 70};
  Text edit_mode;  // editor mode letter
  int text_first = 0, text_last = 0,
      text_limit = 0;                      // the text's lines in pool, and the highest allowed
  int edit_top = 1;                        // line the editor shows at the top
  Text mode_title;                         // title of what is being worked on
  Text aux_file_name;                      // data file with file id 25, 14 chars
  Text print_title;                        // title line of printouts
  Text print_options;                      // 18 bytes, see layout::PrintOptions
  int prompt_index = 0;                    // which pair of prompt lines the main menu shows
  Text category_choice;                    // category numbers chosen for categorizing, 5 bytes
  Text ie_options;                         // import/export options, 13 bytes
  Text ie_file_name;                       // sequential file of the last import/export
  NumberedArray<Text, 0, 4> field_buffer;  // record buffer of each file number
  // Conditions edited on the STATEofMIND form and left without a search (Up on criterion 1):
  // the form shows them again and the application state keeps them, while the fields above keep
  // the conditions that made the IDEAprobe selection, which is shown and extended with those.
  std::optional<SearchConditions> edited_conditions;

  int descriptor_base() const { return pool_bounds[kDescriptorBase]; }
  SearchConditions search_conditions() const {
    return {state_conditions, match_texts, date_from, date_to};
  }
  void set_search_conditions(const SearchConditions& c) {
    state_conditions = c.criteria;
    match_texts = c.match_texts;
    date_from = c.date_from;
    date_to = c.date_to;
  }
};

}  // namespace zarn
