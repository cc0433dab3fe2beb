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
// and start empty in every module. The module's variants (release, delete, the search of freshly
// built indexes, the "F" letter of the value coder) come with the RecordSetting it is made with.
//
// Internal consistency failures end the module through the system-error report with their code
// and cur_object (codes in engine/engine_errors.h).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "kernel/module_setting.h"
#include "kernel/session.h"

namespace zarn::engine {

// Records a step that inserts keys keeps back for the index nodes the keys may split, when it
// checks before writing that the file has room for it.
inline constexpr int kKeyRoom = 64;

class RecordManager {
 public:
  RecordManager(Session& s, const RecordSetting& setting);
  ~RecordManager();
  RecordManager(const RecordManager&) = delete;
  RecordManager& operator=(const RecordManager&) = delete;

  // ---- call state ----
  int cur_object = 0;  // current object (0-255); shown after "MR =" by the system-error report
  int rec_no = 0;      // record number argument and result
  Text rec_image;      // record text of the last read; the text a write takes
  int file_id = 0;     // file id of the current object's data file

  // Text transfer state (with text_first, text_last, text_limit of the block).
  Text start_text;   // the start record text T of read/write-text-lines
  int link_pos = 0;  // p: position of the link to the first continuation record (71 in thoughts)
  int text_pos = 0;  // q: position of the packed lines (73 in thoughts; 0 = continuation only)
  bool release_flag = false;  // write-text-lines empties each pool line it takes
  Text continuation;          // resume state of read-text-lines; empty when the whole text was read

  // Value conversion state.
  char type_letter = 'D';  // "B" date, "C" numeric, "D" alpha-numeric, "F" filler (RecordSetting)
  Text display_text;
  Text stored_value;
  int validate_flag = 0;
  Text date_reference;  // a validated date's reference text (the field's value before typing)
  bool value_invalid = false;  // set by encode_value when a validated date was refused

  // Index state.
  Text key_text;      // key or entry argument; on success the entry found
  Text found_entry;   // leaf entry where the last search stopped (empty at a node's end)
  int match_len = 0;  // comparison mode, see above

  // ZARNR sets this once it has preloaded its descriptions: a later load from the dictionary
  // halts the module (system error 7050).
  bool descriptions_locked = false;

  // ---- record operations ----
  void select_file(int object);
  // Opens the data file of file_id (creating it when missing) unless it is open; sets
  // current_slot. Used by select_file; callers use it directly for the saved-text file (25).
  void open_file();
  void release();
  // Record r of the file on current_slot; record 1 (a header) lands only in its record buffer
  // field_buffer(current_slot).
  void read_record(int r);
  void read_first_record();
  // Writes rec_image as the record its bytes 1-2 name (never record 1, the header).
  void write_record();
  void allocate_record();
  // Records allocate_record can still hand out in the current object's data file: those on its
  // free list and those up to the last record number, 32767.
  int records_left();
  // Records write_text_lines would add to the file for pool(text_first ... text_last) at
  // start_text (link_pos, text_pos): the continuation records the lines take beyond those of the
  // chain start_text links to now, which are reused.
  int records_for_text();
  // Lines of the text at start_text (link_pos, text_pos) into pool(text_first ...), at most up
  // to text_limit; text_last = the last index filled, or text_limit + 1 when the limit stopped it.
  void read_text_lines();
  // Continues a read-text-lines that stopped at text_limit, from the continuation state: the
  // pending line goes to the pool index where the read stopped, and reading goes on up to
  // text_limit. Nothing happens when the continuation state is empty.
  void resume_text_lines();
  void write_text_lines();
  // Writes lines 1 to text_last of the line store as the text whose first record is `first`, a
  // record of `object` in the thought layout (bytes 1-2 its record number, lines from byte 73): its
  // chain reused, emptied or added to as needed, each pool line emptied once taken when empty_lines,
  // then the first record itself, which rec_image holds afterwards.
  void write_text_record(int object, const Text& first, bool empty_lines);
  void encode_value();
  void decode_value();

  // Loads the description of an object (with its node-cache entries when with_node_cache) unless
  // it is loaded: ZARNR's preloading.
  void preload_description(int object, bool with_node_cache);

  // Records of the file on current_slot as they are on disk (writes blank padded), for the few
  // records written directly (application-state records, a thought marked abandoned, a saved
  // text's header).
  Text read_raw(int r);
  void write_raw(int r, std::string_view data);
  // True when record r lies inside the file on current_slot (a record past its end is refused by
  // every transfer).
  bool in_file(int r);

  // The selection and the results a caller works with: the current object, its data file and the
  // file number that is open for it, and what the last call left. Forms and help read the
  // screen-form database in the middle of another routine's work and put this back when they
  // leave, so that the routine's next release or write goes to its own file.
  struct CallState {
    int cur_object = 0, rec_no = 0, file_id = 0, match_len = 0, current_slot = 0;
    Text rec_image, key_text, found_entry;
    int base = 0, desc_index = 0, selected = 0, level = 0, pos = 0, owner = 0;
  };
  CallState call_state() const;
  void restore_call_state(const CallState& c);

  // Records this manager has read and written so far (for tests and benchmarks).
  long records_read() const;
  long records_written() const;
  // Records read that were not served from the record cache.
  long records_read_from_file() const;

  // ---- index operations ----
  void find_key();
  void next_key();
  void insert_key();
  void replace_key();
  void delete_key();

  // ---- typed calls ----
  // The operations above with their argument and their result, for callers outside the engine;
  // the call state is left as the operation leaves it.
  //
  // The exact entry inserted into the current index: false when it was already present.
  bool insert(std::string_view entry);
  // The current index's entry with this key replaced by `entry`: false when there was none.
  bool replace(std::string_view entry);
  // The exact entry deleted from the current index: false when it was not there.
  bool erase(std::string_view entry);
  // A record of the current object's data file for a new record: its number.
  int allocate();
  // The first record of the current object, read into rec_image: its number, or nothing when the
  // object has none yet.
  std::optional<int> first_record();

  // ZARNO: called before a data file is extended (the module clears the message rows), and when
  // a data file gets its first records, with app_name (the module shows "CREATING-> " and it).
  // The engine draws nothing itself.
  std::function<void()> on_extending;
  std::function<void(const Text& app_name)> on_creating;
  // Checks a date text for a validated "B" encode (date entry with its error line); returns the
  // completed text, or nothing when the date is refused. Installed by the module; without it a
  // validated date is taken as typed.
  std::function<std::optional<Text>(const Text& typed, const Text& reference)> check_date;

  struct Impl;

 private:
  // Description and cache access.
  Text& desc();
  Text& file_desc();
  Text& node_cache(int entry);
  void load_description(int object, bool reserve);
  [[noreturn]] void fail(int code);
  int slot() const;
  // The file number a write goes to: current_slot, once it is known to hold the current object's
  // data file under the name that file has now (system error 6660 otherwise).
  int write_slot();
  // The DOS name of data file `id` for the open application (aux_file_name for 25).
  Text data_file_name(int id) const;
  // True when name is data_file_name(id).
  bool names_data_file(std::string_view name, int id) const;

  // Record helpers.
  Text read_header();
  int header_lookup(const Text& header, int object, int* pos);
  void write_continuation(int r, int object, int next, std::string_view block);
  const Text& follow_link(int r);
  void read_lines(int q, int p);

  // Index helpers (engine/index_ops.cpp).
  struct Geometry;
  // How a search at the leaf level goes on past the end of a leaf: not at all (updates), only
  // over empty leaves (ZARNR's find), or along the chain (find).
  enum class Cross { None, EmptyLeaves, All };
  Geometry geometry();
  void ensure_open();
  void search(Text& key, int mode, Cross cross);
  void scan_leaf(const Geometry& g, const Text& key, Cross cross);
  void cross_leaf(const Geometry& g, int& steps, Text& last_key);
  void read_node(int r, int level, const Geometry& g);
  void check_node(const Text& node, int level, const Geometry& g);
  // check_node for a node just read from the file, and no key below the one before it: every walk
  // then meets keys in order, so that a scan resumed at a key never comes back to one before it.
  // (Two equal keys, which only a damaged index holds, are left to the reorganizer to count.)
  void check_node_read(const Text& node, int level, const Geometry& g);
  void write_node(Text& node);
  void save_position(int level, int p);
  bool decide(const Text& key, int mode, const Geometry& g);
  void find(Cross cross, int mode);
  void found();
  void not_found();
  // The search replace and delete start with: the path read again unless the engine trusts its
  // caches, then the key's leaf position. Gives the entry argument as padded and the caller's mode, or
  // nothing (after not_found) when the key is absent.
  std::optional<Text> search_for_update(const Geometry& g, int& mode);
  void finish_update(const Text& entry, int level, int last_written, int mode);
  bool trusts_cache() const;

  Session& s_;
  const RecordSetting setting_;
  HandoverBlock& b_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zarn::engine
