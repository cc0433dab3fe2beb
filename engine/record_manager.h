// The record manager: the one way modules read and write data files, and the B+-tree index
// operations built on it.
//
// It works on a current object chosen with select_file(). Its call state is public member state,
// because callers read it after a call, exactly as the record layouts and operations define it:
// results come back in rec_no (a record number, 1 for found, -1 for not found / already present /
// end, -2 header full) and rec_image; index operations take key_text and match_len (0 exact,
// n > 0 a prefix of n bytes, -1 the first entry not lower than the key) and leave match_len at 0.
//
// Its caches live in the hand-over block (descriptions and node cache in pool, slot_table,
// current_slot), so they survive a hand-over; the path state and cursor owner are this object's
// and start empty in every module. The per-module variants (release, delete, ZARNR's search and
// description loading) follow session.module.
//
// Internal consistency failures end the module through the system-error report with their code
// and cur_object.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "kernel/bytes.h"
#include "kernel/session.h"

namespace zarn::engine {

class RecordManager {
 public:
  explicit RecordManager(Session& s);

  // ---- call state ----
  int cur_object = 0;   // current object (0-255); shown after "MR =" by the system-error report
  int rec_no = 0;       // record number argument and result
  Text rec_image;       // record text of the last read; the text a write takes
  int file_id = 0;      // file id of the current object's data file

  // Text transfer state (with text_first, text_last, text_limit of the block).
  Text start_text;      // the start record text T of read/write-text-lines
  int link_pos = 0;     // p: position of the link to the first continuation record (71 in thoughts)
  int text_pos = 0;     // q: position of the packed lines (73 in thoughts; 0 = continuation only)
  bool release_flag = false;  // write-text-lines empties each pool line it takes
  Text continuation;    // resume state of read-text-lines; empty when the whole text was read

  // Value conversion state.
  char type_letter = 'D';  // "B" date, "C" numeric, "D" alpha-numeric, "F" (ZARNR only)
  Text display_text;
  Text stored_value;
  int validate_flag = 0;
  bool value_invalid = false;  // set by encode_value when a validated date was refused

  // Index state.
  Text key_text;       // key or entry argument; on success the entry found
  Text found_entry;    // leaf entry where the last search stopped (empty at a node's end)
  int match_len = 0;   // comparison mode, see above

  // ---- record operations ----
  void select_file(int object);
  void release();
  void read_record(int r);
  void read_first_record();
  void write_record();
  void allocate_record();
  void read_text_lines();
  // Continues a read-text-lines that stopped at text_limit, from the continuation state.
  void resume_text_lines();
  void write_text_lines();
  void encode_value();
  void decode_value();

  // ---- index operations ----
  void find_key();
  void next_key();
  void insert_key();
  void replace_key();
  void delete_key();

  // Shown by ZARNO when a data file gets its first records: called with app_name after the
  // message rows are to be cleared. The module installs it; the engine draws nothing itself.
  std::function<void(const Text& app_name)> on_creating;
  // Checks a date text for a validated "B" encode (date entry with its error line); returns the
  // completed text, or nothing when the date is refused. Installed by the module.
  std::function<std::optional<Text>(const Text& typed, const Text& reference)> check_date;

 private:
  Session& s_;
  HandoverBlock& b_;
  // Path state of the index operations (module state: fresh in every module).
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace zarn::engine
