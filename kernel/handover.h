// The hand-over block: every variable that outlives one module, under its own names and in the
// declared order. The launcher (or the reorganizer for itself) fills it; modules read and change it;
// it survives every hand-over unchanged.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.h"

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

struct HandoverBlock {
  Text system_prefix;                     // 1: "ZRN"; empty = the launcher has not run
  Text app_name;                          // 2: open application, e.g. "B:BOOKS"
  Text today_key;                         // 3: today, 2 bytes high byte first
  int today = 0;                          // 4: today's date code
  Text display_mode;                      // 5: "M" monochrome, "C" colour
  Text alt_keys;                          // 6: editor's alternate key values, 12 chars
  Text engine_options;                    // 7: record-manager option letters
  int current_slot = 0;                   // 8: file number the record manager works on
  int video_segment = 0xB800;             // 9: B000 monochrome, B800 colour
  int editor_state = 0;                   // 10: 0 unchanged, 1 row not stored, 2 changed
  std::array<int, 11> pool_bounds = kInitialPoolBounds;  // 11-21
  std::array<Text, 801> pool;             // 22: general string pool
  std::array<int, 5> slot_table{};        // 23: per file number, pool index of its description
  std::array<Text, 121> message_lines;    // 24: prepared coded lines
  std::array<Text, 256> category_table;   // 25: category definitions 1-255
  std::array<Text, 6> state_conditions;   // 26: index 1-5
  std::array<Text, 4> match_texts;        // 27: index 1-3
  int date_from = 62, date_to = 62;       // 28: date range of the selection
  int category_count = 0;                 // 29: highest category number in use
  int select_index = 0;                   // 30: index used by the last selection
  Text select_key;                        // 31: resume point of the last selection scan
  int select_keylen = 0;
  Text current_thought;                   // 32: first record of the current thought
  Text prior_list;                        // 33: home of the selection
  int prior_pos = 0;
  Text kept_list;                         // 34: home of the collection
  int kept_pos = 0;
  Text collected = "A";                   // 35: the active list, or "A" when none is active
  int collected_pos = 0;                  // 36: 1-based byte index of the current entry
  int function_code = 0;                  // 37: service requested from ZARNO
  int left_margin = 1, right_margin = 80; // 38: editor margins
  Text tab_stops = Text{10, 20, 30, 40, 50, 60, 70};
  Text edit_mode;                         // 39: editor mode letter
  int text_first = 0, text_last = 0, text_limit = 0;  // 40
  int edit_top = 1;                       // 41
  Text mode_title;                        // 42
  Text aux_file_name;                     // 43: data file with file id 25, 14 chars
  Text print_title;                       // 44
  Text print_options;                     // 45: 18 bytes
  int prompt_index = 0;                   // 46
  Text category_choice;                   // 47: 5 bytes
  Text ie_options;                        // 48
  Text ie_file_name;                      // 49
  std::array<Text, 5> field_buffer;       // 50: record buffer of each file number

  int descriptor_base() const { return pool_bounds[kDescriptorBase]; }
};

}  // namespace zarn
