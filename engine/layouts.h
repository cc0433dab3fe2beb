// The record layouts of the dictionary and the data files, as structures that read and write
// their exact bytes.
//
// Each layout parses from a record text (parse) and gives its bytes back (bytes()); a record
// parsed and written back is the same text byte for byte, uninterpreted and stale bytes included.
// Positions are 1-based, ints low byte first unless a field says high byte first. Layouts that a
// damaged record can break (packed lines, application state, index nodes) never read past the
// record and say what is wrong in `fault`.
//
// These structures serve the checker, the application-state code, the dictionary code and tests;
// the record manager itself works on raw record texts.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace zarn::engine::layout {

// ---- sizes and object numbers ----
inline constexpr int kDictionaryRecordLength = 64;
inline constexpr int kDataRecordLength = 256;  // a data file's record as its description gives it
inline constexpr int kRecordLength = 255;      // bytes used of it
inline constexpr int kWorkingDescriptionLength = 34;

inline constexpr int kMainDataFile = 22;
inline constexpr int kSavedTextFile = 25;
inline constexpr int kCategoryIndex = 65;
inline constexpr int kDateValueIndex = 66;     // type code "B"
inline constexpr int kNumericValueIndex = 67;  // type code "C"
inline constexpr int kAlphaValueIndex = 68;    // type code "D"; the form and help index of ZARN-SCR
inline constexpr int kThoughtFile = 69;
inline constexpr int kFlagValueIndex = 70;  // type code "F" (a category without a value)
inline constexpr int kDateIndex = 71;
inline constexpr int kAppStateFile = 73;

inline constexpr int kSystemRecord = 2;
inline constexpr int kFirstAppSlot = 6, kLastAppSlot = 17;
inline constexpr int kEmptySlotMark = 20;

// Bytes 1-2 of a data-file record: byte 1 its object (the file id in the header and in free
// records, 0 in a continuation record), byte 2 the record mark (a continuation record's owning
// object). The record manager's record buffer holds the record number (int) there instead.
inline constexpr int kObjectPos = 1, kMarkPos = 2, kRecordNumberPos = 1;

inline constexpr int kEndOfLines = 255;  // length byte that ends a record's packed lines
inline constexpr int kMaxLineLength = 254;
inline constexpr int kThoughtDatePos = 4;
inline constexpr int kThoughtLinkPos = 71, kThoughtTextPos = 73, kThoughtRoom = 182;
inline constexpr int kContinuationLinkPos = 3, kContinuationTextPos = 5, kContinuationRoom = 249;
inline constexpr int kSlotCount = 5, kSlotLength = 13, kFirstSlotPos = 6;
inline constexpr int kSlotValueLength = 12;
// An index node: bytes 1-2 its head, byte 3 its level (1 = leaf), bytes 4-5 the link (a leaf's
// next leaf; byte 4 of an inner node its saved cursor position), byte 6 the end position, entries
// from byte 7.
inline constexpr int kNodeLevelPos = 3, kNodeLinkPos = 4, kNodeEndPos = 6, kNodeEntriesPos = 7;

// Record 1 of a data file: bytes 3-4 the head of the free list, 5-6 the high-water mark, from byte
// 9 5-byte object entries (object, records ever allocated (int), first record (int)) up to byte
// 255. A free record links the next free one at bytes 3-4.
inline constexpr int kFreeHeadPos = 3, kHighWaterPos = 5;
inline constexpr int kHeaderEntriesPos = 9, kHeaderEntryLength = 5;
inline constexpr int kEntryCountOffset = 1, kEntryFirstOffset = 3;  // from the entry's first byte
inline constexpr int kFreeNextPos = 3;

// Positions in an object description's 34-byte working copy (and its dictionary record). A
// logical file and a data file give some positions different meanings.
namespace description_pos {
inline constexpr int kObject = 1;
inline constexpr int kRecordMark = 2;
inline constexpr int kFileId = 16;
// Logical files.
inline constexpr int kNodeCapacity = 20;
inline constexpr int kLeafEntryLength = 21;
inline constexpr int kKeyLength = 22;
inline constexpr int kMaxLevels = 23;
inline constexpr int kRoot = 25;             // int
inline constexpr int kNodeCacheOffset = 27;  // the node cache's place in the pool
inline constexpr int kLeafCursor = 29;
inline constexpr int kHeight = 30;
// Data files.
inline constexpr int kRecordLength = 21;       // int
inline constexpr int kInitialAllocation = 23;  // int
inline constexpr int kExtensionSize = 25;      // int
inline constexpr int kOpenFileNumber = 27;     // the file number it is open on; 0 = closed
}  // namespace description_pos
inline constexpr int kAbandonedMark = 1;  // bytes 1-2 of a deleted thought's records: 1, 0

// Record 1 of a saved-text file (file id 25): the data file's header in bytes 1-14, then the
// 26-byte editor settings block (EditorSettings; a left margin of 0 marks a file never saved
// into), the number of lines saved (int), the link to the first continuation record (int; 0 =
// none) and the first packed lines. Its continuation records carry owner 0.
inline constexpr int kSavedHeaderBytes = 14;
inline constexpr int kSavedSettingsPos = 15, kSavedSettingsLength = 26;
inline constexpr int kSavedCountPos = 41;
inline constexpr int kSavedLinkPos = 43, kSavedTextPos = 45;

// ---- dictionary ----

// Dictionary record 2.
struct SystemRecord {
  Text raw;                     // the record as read; bytes no field covers are kept
  int current_slot = 0;         // byte 10: dictionary record (6-17) of the current application
  int left_mark = 0;            // byte 12: "C" system left / reorganized, "T" printer list left
  int printer_environment = 0;  // bytes 14-15: first record of the current printer environment
  Text aux_file_name;           // bytes 20-33, blank padded to 14

  static SystemRecord parse(std::string_view rec);
  Text bytes() const;  // 64 bytes
};

// Dictionary records 6-17.
inline constexpr int kAppNameLength = 8, kAppDrivePos = 9;
inline constexpr int kAppDescriptionPos = 10, kAppDescriptionLength = 53;
inline constexpr int kAppStampPos = 63, kAppStampLength = 2;
struct AppSlot {
  Text name;         // bytes 1-8, blank padded; byte 1 = character 20 marks an empty slot
  int drive = ' ';   // byte 9: drive letter or a blank
  Text description;  // bytes 10-62, blank padded
  Text stamp;        // bytes 63-64 as stored

  bool empty() const { return byte_at(name, 1) == kEmptySlotMark; }
  static AppSlot empty_slot();  // character 20 followed by NULs
  static AppSlot parse(std::string_view rec);
  Text bytes() const;  // 64 bytes
};

// The description of object n: dictionary record n, and the record manager's 34-byte working copy
// (the character n followed by bytes 2-34 of the record). Positions below are those of the copy;
// a logical file and a data file give some positions different meanings.
struct ObjectDescription {
  int number = 0;  // n
  Text record;     // the 64-byte dictionary record (byte 1 is not part of the working copy)

  static ObjectDescription from_dictionary(int n, std::string_view rec);
  static ObjectDescription from_working_copy(std::string_view copy);
  // An index of data file `file_id`.
  static ObjectDescription index(int n, int file_id, int node_capacity, int leaf_entry_length,
                                 int key_length, int max_levels, int record_mark = 0);
  // A logical file of records (thoughts, application state).
  static ObjectDescription records(int n, int file_id, int record_mark = 0);
  // A data file whose file id is n.
  static ObjectDescription data_file(int n, int record_length, int initial_allocation,
                                     int extension_size);

  Text dictionary_bytes() const;  // 64 bytes
  Text working_copy() const;      // 34 bytes

  // Logical files.
  int record_mark() const { return byte_at(record, description_pos::kRecordMark); }
  int file_id() const { return byte_at(record, description_pos::kFileId); }
  int node_capacity() const { return byte_at(record, description_pos::kNodeCapacity); }
  int leaf_entry_length() const { return byte_at(record, description_pos::kLeafEntryLength); }
  int key_length() const { return byte_at(record, description_pos::kKeyLength); }
  int max_levels() const { return byte_at(record, description_pos::kMaxLevels); }
  int root() const { return int_at(record, description_pos::kRoot); }
  int node_cache_offset() const { return byte_at(record, description_pos::kNodeCacheOffset); }
  int leaf_cursor() const { return byte_at(record, description_pos::kLeafCursor); }
  int height() const { return byte_at(record, description_pos::kHeight); }
  bool is_index() const { return key_length() > 0 && leaf_entry_length() > 0; }
  // Data files.
  int record_length() const { return int_at(record, description_pos::kRecordLength); }
  int initial_allocation() const { return int_at(record, description_pos::kInitialAllocation); }
  int extension_size() const { return int_at(record, description_pos::kExtensionSize); }
  int open_file_number() const { return byte_at(record, description_pos::kOpenFileNumber); }

  void set_byte_at(int pos, int v) { set_byte(record, pos, v); }
  void set_int_at(int pos, int v) { set_int(record, pos, v); }
};

// Printer environment k (1-9): the 14 dictionary records from 86 + 14k (100, 114, ..., 212).
inline constexpr int kEnvironmentCount = 9;
inline constexpr int kEnvironmentRecords = 14;
inline constexpr int kFirstEnvironmentRecord = 100;
inline constexpr int kEnvironmentNameLength = 12, kEnvironmentDescriptionLength = 50;
// In the name record: the description from byte 13, the top-of-form mark at byte 63.
inline constexpr int kEnvironmentDescriptionPos = 13, kTopOfFormPos = 63;
inline constexpr int kEffectBytes = 24;    // four pairs of 3-byte "on" and "off" sequences
inline constexpr int kCharsetBytes = 255;  // byte c: the code sent for character c; 0 = c itself
inline constexpr int kPrinterCommands = 7, kCommandNameLength = 12, kCommandSequenceLength = 12;
inline constexpr int environment_record(int k) { return 86 + kEnvironmentRecords * k; }

struct PrinterCommand {
  Text name;      // 12 bytes, zero padded; a first byte of 0 marks an unused command
  Text sequence;  // 12 bytes, all sent
  int left_margin = 0;

  bool used() const { return byte_at(name, 1) != 0; }
};

struct PrinterEnvironment {
  std::array<Text, kEnvironmentRecords> raw;  // the records as read; bytes no field covers are kept
  Text name;                                  // record r, bytes 1-12, blank padded
  Text description;                           // bytes 13-62
  int top_of_form = 0;                        // byte 63: "Y" or "N"
  Text effects;  // record r+1, bytes 1-24: blink, reverse, high intensity, underline
  Text charset;  // records r+2 to r+5: 255 bytes
  std::array<PrinterCommand, kPrinterCommands> commands;  // records r+6 to r+12

  // An environment whose name record is all zero bytes is unused.
  bool unused() const;
  // Its effect's "on" (off = false: "off") sequence; effect 0 blink, 1 reverse, 2 high intensity,
  // 3 underline.
  Text effect(int which, bool on) const;

  static PrinterEnvironment parse(const std::array<Text, kEnvironmentRecords>& records);
  // An environment of zero bytes only, as a deleted or new one is written.
  static PrinterEnvironment zero();
  // The 14 records of 64 bytes; byte 64 of the last character-set record is a blank.
  std::array<Text, kEnvironmentRecords> records() const;
};

// ---- data files ----

struct HeaderEntry {
  int object = 0;  // object number
  int count = 0;   // records ever allocated to the object
  int first = 0;   // the first record ever allocated to it
};

// Record 1 of a data file.
struct DataFileHeader {
  Text raw;
  int file_id = 0;                   // byte 1
  int byte2 = 0;                     // byte 2: 0
  int free_head = 0;                 // bytes 3-4: first record of the free list; 0 = empty
  int high_water = 0;                // bytes 5-6: last record ever prepared; 0 = never had a record
  int unused = 0;                    // bytes 7-8: 0
  std::vector<HeaderEntry> entries;  // 5-byte entries from byte 9, up to the first object 0
  bool full = false;  // no entry with object 0 ends the list: no room for another object

  static DataFileHeader fresh(int file_id);  // the file id followed by NULs
  static DataFileHeader parse(std::string_view rec);
  Text bytes() const;  // 255 bytes
  const HeaderEntry* find(int object) const;
  static constexpr int entry_pos(std::size_t i) {
    return kHeaderEntriesPos + kHeaderEntryLength * static_cast<int>(i);
  }
};

// A record on the free list: the file id, the next free record, NULs.
struct FreeRecord {
  Text raw;
  int file_id = 0;  // byte 1
  int next = 0;     // bytes 3-4; 0 = end of the free list

  static FreeRecord make(int file_id, int next);
  static FreeRecord parse(std::string_view rec);
  Text bytes() const;  // 255 bytes
  // Position of the first byte other than 1, 3 and 4 that is not NUL; 0 when there is none.
  int first_stray_byte() const;
};

// ---- packed lines ----

struct UnpackedLines {
  std::vector<Text> lines;
  int used = 0;        // bytes of packed lines before the end byte
  bool ended = false;  // an end byte closes the lines
  Text fault;          // why the block is not well formed; empty when it is
};

// The packed lines of a text area: per line a length byte (0-254) and the characters, a length byte
// of 255 ending them. `room` is the most bytes of packed lines the area may hold before its end
// byte (182 in a thought record, 249 in a continuation record). Never reads past the area.
UnpackedLines unpack_lines(std::string_view area, int room);
// The fault unpack_lines would find, without taking the lines; empty when they are well formed.
Text packed_lines_fault(std::string_view area, int room);
// The lines packed, followed by the end byte. Lines longer than 254 characters are cut.
Text pack_lines(const std::vector<Text>& lines);
// How many lines from `first` on a record with `room` takes: a line goes in while the packed
// bytes so far plus its length stay below the room.
std::size_t lines_fitting(const std::vector<Text>& lines, std::size_t first, int room);

// ---- thoughts ----

struct CategorizationSlot {
  int category = 0;  // 1-255; 0 = empty
  Text value;        // 12 bytes: the stored value in the first 2, 8 or 12, the rest unused
};

// Slot i (1-5) of a thought record's text: its category byte, then the 12-byte value.
inline constexpr int slot_pos(int i) { return kFirstSlotPos + kSlotLength * (i - 1); }
inline int slot_category(std::string_view thought, int i) { return byte_at(thought, slot_pos(i)); }
inline Text slot_value(std::string_view thought, int i) {
  return mid(thought, slot_pos(i) + 1, kSlotValueLength);
}
// A slot's bytes: the category and its value, blank padded.
inline Text slot_bytes(int category, std::string_view value) {
  return chr(category) + pad(value, kSlotValueLength);
}

// The first record of a thought (object 69).
struct ThoughtRecord {
  int head = 0;   // bytes 1-2: in memory the record number; on disk 69 and the record mark
  int byte3 = 0;  // byte 3: 0
  int date = 0;   // bytes 4-5: date code
  std::array<CategorizationSlot, kSlotCount> slots;  // bytes 6-70
  int link = 0;  // bytes 71-72: first continuation record; 0 = none
  Text text;     // bytes 73-255: packed lines, their end byte and whatever follows

  static ThoughtRecord parse(std::string_view rec);
  Text bytes() const;  // 255 bytes
  UnpackedLines lines() const { return unpack_lines(text, kThoughtRoom); }
  Text lines_fault() const { return packed_lines_fault(text, kThoughtRoom); }
  // Fills the text area with the lines (they must fit the room), blank padded.
  void set_lines(const std::vector<Text>& lines);
  // Number of filled slots before the first empty one.
  int slots_used() const;
};

// The start of a new thought's first record, before any categorization or line: its head and byte
// 3, the date, and five empty slots, every byte 0 (bytes 1 to kThoughtLinkPos - 1).
Text new_thought_start(int head, int date);

// A continuation record of a text.
struct ContinuationRecord {
  int byte1 = 0;  // 0
  int owner = 0;  // byte 2: the owning object (69 for thoughts)
  int next = 0;   // bytes 3-4: next continuation record; 0 = last
  Text text;      // bytes 5-255: packed lines, their end byte and whatever follows

  static ContinuationRecord parse(std::string_view rec);
  Text bytes() const;  // 255 bytes
  UnpackedLines lines() const { return unpack_lines(text, kContinuationRoom); }
  Text lines_fault() const { return packed_lines_fault(text, kContinuationRoom); }
  void set_lines(const std::vector<Text>& lines);
  // No lines at all: such a record ends the text even when its link is not 0.
  bool emptied() const { return byte_at(text, 1) == kEndOfLines; }
};

// ---- application state (object 73) ----

// The 26-byte editor settings block.
struct EditorSettings {
  int left_margin = 0;
  int right_margin = 0;
  Text alt_keys;   // 12 alternate key values
  Text tab_stops;  // 12 bytes: tab-stop columns, NUL padded

  static EditorSettings parse(std::string_view block);
  Text bytes() const;  // 26 bytes
};

// A selection criterion as the application state keeps it (state_conditions): byte 1 the
// category, bytes 2-3 the operator (blank padded), byte 4 the value's type code, the value key from
// byte 5. A criterion may stop after its category or its operator.
inline constexpr int kCriterionOpPos = 2, kCriterionOpLength = 2;
inline constexpr int kCriterionTypePos = 4, kCriterionValuePos = 5;
inline int criterion_category(std::string_view c) { return byte_at(c, 1); }
inline Text criterion_op(std::string_view c) { return mid(c, kCriterionOpPos, kCriterionOpLength); }
inline int criterion_type(std::string_view c) { return byte_at(c, kCriterionTypePos); }
inline Text criterion_value(std::string_view c, int width) {
  return mid(c, kCriterionValuePos, width);
}

inline constexpr int kStatePart2Pos = 3;   // in part 1: the record number of part 2 (int)
inline constexpr int kStateFieldsPos = 5;  // in part 1: where its fields start
struct AppStatePart1 {
  int object = kAppStateFile;      // byte 1
  int part = 1;                    // byte 2
  int part2 = 0;                   // bytes 3-4: record number of part 2
  std::array<Text, 5> conditions;  // state_conditions 1-5
  int date_from = 62, date_to = 62;
  std::array<Text, 3> match_texts;
  EditorSettings editor;
  int select_index = 0;
  int current_thought = 0;  // record number; 0 = none
  Text print_options;       // 18 bytes
  Text tail;                // the bytes after the print options
  Text fault;               // set when the fields run past the end of the record

  static AppStatePart1 parse(std::string_view rec);
  // The record text: the fields without gaps, then the tail. May exceed 255 bytes when the texts
  // are too long; see fits().
  Text bytes() const;
  bool fits() const { return bytes().size() <= static_cast<std::size_t>(kRecordLength); }
};

// The 18 bytes of print_options and the positions of its fields.
inline constexpr int kPrintOptionsLength = 18;
namespace print_pos {
inline constexpr int kTitleBlock = 1, kRemarks = 2, kIncludes = 3, kFirstLine = 4, kNewPage = 5;
inline constexpr int kPause = 6, kNumbers = 7, kLastLine = 8;       // last line: int
inline constexpr int kAll = 10, kSelection = 11, kCollection = 12;  // one of them on
inline constexpr int kPageLength = 14, kTop = 15, kBottom = 16, kLeft = 17, kSpacing = 18;
}  // namespace print_pos

struct PrintOptions {
  Text raw;                  // as given; the byte no field covers is kept
  bool title_block = false;  // 1: a title block before each thought, 3 empty lines between thoughts
  bool remarks = false;      // 2: print the lines beginning with "\\"
  bool includes = true;      // 3: expand "\INCLUDE" lines
  int first_line = 1;        // 4: first text line of each thought (1-255)
  bool new_page = true;      // 5: each thought on a new page
  bool pause = false;        // 6: single sheets, ask before every page
  bool numbers = false;      // 7: number the pages
  int last_line = 999;       // 8-9
  int which = 'A';       // 10-12: "A" the current thought, "S" the selection, "C" the collection
  int page_length = 66;  // 14
  int top = 2, bottom = 5, left = 0, spacing = 0;  // 15-18

  static PrintOptions parse(std::string_view bytes);
  Text bytes() const;  // 18 bytes
};

// The second record holds at most 100 collected thoughts. After the collection it may carry the
// im/export options (13 bytes) and file name (a length byte and up to 14 characters) behind the
// mark "E", so that a record written without them (blank padded) is told apart.
inline constexpr int kCollectionBytes = 200;
inline constexpr char kImExportMark = 'E';
inline constexpr int kImExportOptionsBytes = 13, kImExportNameBytes = 14;
// In part 2: byte 3 the collection's length, its record numbers from byte 4.
inline constexpr int kCollectionLengthPos = 3, kCollectionPos = 4;

struct AppStatePart2 {
  int object = kAppStateFile;  // byte 1
  int part = 2;                // byte 2
  Text collection;             // byte 3 its length, then 2-byte thought record numbers
  Text tail;                   // the bytes after the collection
  Text fault;

  static AppStatePart2 parse(std::string_view rec);
  Text bytes() const;
};

// ---- indexes ----

// An index node. Leaf entries have the leaf entry length; inner entries the key length + 2 (the
// highest key of the child's subtree and the child's record number).
struct IndexNode {
  int head = 0;          // bytes 1-2
  int level = 1;         // byte 3: 1 = leaf
  int link = 0;          // bytes 4-5: leaf: next leaf; inner: byte 4 the saved cursor position
  int stored_end = 7;    // byte 6 as stored
  int entry_length = 0;  // of this node's level
  std::vector<Text> entries;
  Text tail;  // bytes from the end position to 255 (stale)
  Text fault;

  static IndexNode parse(std::string_view rec, int entry_length);
  // Chooses the entry length by the node's level.
  static IndexNode parse(std::string_view rec, int leaf_entry_length, int key_length);
  static IndexNode empty_leaf(int head);
  // Entry j (from 0) of a node's record text in place, for readers that keep views into the file.
  static std::string_view entry_at(std::string_view rec, std::size_t j, int entry_length) {
    return rec.substr(
        static_cast<std::size_t>(kNodeEntriesPos - 1) + j * static_cast<std::size_t>(entry_length),
        static_cast<std::size_t>(entry_length));
  }
  // The child an inner node's entry points at: the record number after its key.
  static int child_of(std::string_view entry, int key_length) {
    return int_at(entry, key_length + 1);
  }
  Text bytes() const;  // 255 bytes; the end position follows the entries
  int end_position() const {
    return kNodeEntriesPos + static_cast<int>(entries.size()) * entry_length;
  }
  bool leaf() const { return level == 1; }
  int next_leaf() const { return link; }
  int saved_cursor() const { return link & 0xFF; }
};

// A category definition: name (12 bytes, upper case, blank padded), use count (int), category
// number (byte 15; 0 while never used, also the first byte of the slot pattern), the categories of
// slots 2-5 of its last first-slot thought (bytes 16-19) and the type code (byte 20). Its last value
// key follows it, in the category table and in the category index.
inline constexpr int kDefinitionLength = 20, kCategoryNameLength = 12;
inline constexpr int kDefUsesPos = 13, kDefNumberPos = 15, kDefPatternPos = 16, kDefTypePos = 20;
inline constexpr int kDefPatternLength = 4;

// A category definition with its last value key: the category index's entries.
struct CategoryDefinition {
  Text name;            // bytes 1-12, upper case, blank padded
  int use_count = 0;    // bytes 13-14
  int number = 0;       // byte 15: category number; also the first of the slot pattern
  Text pattern;         // bytes 16-19: categories of slots 2-5 of its last first-slot thought
  int type_code = 'D';  // byte 20: "B", "C", "D" or "F"
  Text last_value;      // from byte 21

  static CategoryDefinition parse(std::string_view entry);
  Text bytes() const;
};

// Width of a value key by type code ("B" 2, "C" 8, "D" 12, "F" 0); -1 for any other letter.
int value_width(int type_code);
// The value index of a type code is the object whose number is the letter's code.
inline int value_index_of(int type_code) { return type_code; }

// The fields of a definition read and written in its text (a category-table entry or a category
// index entry), for the code that keeps definitions as texts.
inline Text def_name(std::string_view d) { return mid(d, 1, kCategoryNameLength); }
inline int def_uses(std::string_view d) { return int_at(d, kDefUsesPos); }
inline int def_number(std::string_view d) { return byte_at(d, kDefNumberPos); }
inline int def_type(std::string_view d) { return byte_at(d, kDefTypePos); }
inline void set_def_uses(Text& d, int uses) { set_int(d, kDefUsesPos, uses); }
inline void set_def_number(Text& d, int n) { set_byte(d, kDefNumberPos, n); }
// The slot pattern: the categories of slots 1-5 of its last first-slot thought, its own number first.
inline Text def_pattern(std::string_view d) { return mid(d, kDefNumberPos, kSlotCount); }
inline void set_def_pattern(Text& d, std::string_view pattern) { put(d, kDefNumberPos, pattern); }
// The definition without its last value.
inline Text def_head(std::string_view d) { return mid(d, 1, kDefinitionLength); }
// The last value key after the definition, at its type's width (none for an unknown type).
inline Text def_value(std::string_view d) {
  return mid(d, kDefinitionLength + 1, std::max(0, value_width(def_type(d))));
}
// A definition never used: name, use count 0, number and pattern 0, the type code.
inline Text new_definition(std::string_view name, int type_code) {
  return pad(name, kCategoryNameLength) + int_text(0) + Text(1 + kDefPatternLength, '\0') +
         chr(type_code);
}

// A category index entry as the category table keeps it: a category without a value ("F") without
// the value part of the entry.
inline Text table_definition(std::string_view entry) {
  return def_type(entry) == 'F' ? def_head(entry) : Text(entry);
}

// An entry of a value index: category number, value key, thought record number.
struct ValueEntry {
  int category = 0;
  Text value;
  int thought = 0;

  static ValueEntry parse(std::string_view entry, int width);
  Text bytes() const;
};
// The bytes of ValueEntry{category, value, thought} added to the end of out.
void append_value_entry(Text& out, int category, std::string_view value, int thought);

// An entry of the date index: date code high byte first, thought record number low byte first.
struct DateEntry {
  int date = 0;
  int thought = 0;

  static DateEntry parse(std::string_view entry);
  Text bytes() const;  // 4 bytes
};

// An entry of the screen-form database's index: kind, name, first text record. Its index's key is
// the whole entry.
inline constexpr int kStoredFormKind = 1;  // a screen form
inline constexpr int kStoredHelpKind = 2;  // a help text
inline constexpr int kStoredTextNameLength = 12;
inline constexpr int kStoredTextEntryLength = 1 + kStoredTextNameLength + 2;
struct StoredTextEntry {
  int kind = kStoredFormKind;
  Text name;  // 12 bytes, blank padded
  int record = 0;

  static StoredTextEntry parse(std::string_view entry);
  Text bytes() const;  // kStoredTextEntryLength bytes
};

}  // namespace zarn::engine::layout
