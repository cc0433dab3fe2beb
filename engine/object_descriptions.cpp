#include "engine/object_descriptions.h"

namespace zarn::engine {

namespace {

// Main data file: 256-byte records (255 used). A new application prepares 40 records after the
// header, and every extension 41 more (about 10 KB each), so a file grows in steps that are quick
// to write even on a slow disk; the last extension is cut at record 32767, so every record number
// the format allows can be used.
constexpr int kMainRecordLength = 256;
constexpr int kMainInitial = 40;
constexpr int kMainExtension = 40;

// Saved-text file: the same record size as the main file; small steps, since a saved text of the
// editor's 500 lines needs at most a few hundred records.
constexpr int kSavedRecordLength = 256;
constexpr int kSavedInitial = 10;
constexpr int kSavedExtension = 10;

}  // namespace

Text data_file_description(int file_id, int record_length, int initial_allocation, int extension) {
  return layout::ObjectDescription::data_file(file_id, record_length, initial_allocation, extension)
      .dictionary_bytes();
}

Text index_description(int object, int file_id, int capacity, int entry_length, int key_length,
                       int levels) {
  return layout::ObjectDescription::index(object, file_id, capacity, entry_length, key_length,
                                          levels, kRecordMark)
      .dictionary_bytes();
}

Text record_kind_description(int object, int file_id) {
  return layout::ObjectDescription::records(object, file_id, kRecordMark).dictionary_bytes();
}

// Level limits. Nodes are never merged and inner entries never removed, so an inner node other
// than the root holds at least the smaller half of a split: with capacity C and inner entry length
// e = key length + 2, a full node has n = (C - 7) / e entries and a split leaves h = C / (2e) on
// the left and n - h on the right, so the minimum fan-out is f = min(h, n - h). A tree of height H
// then has at least 2 x f^(H - 2) leaves, and a data file has fewer than 32767 records, so
// H is at most the largest value with 2 x f^(H - 2) <= 32766. At capacity 255:
//   65 category index    key 12, e 14: n 17, h 9, f 8   -> 2 x 8^4  =  8192: 6 levels
//   66 date values       key  5, e  7: n 35, h 18, f 17 -> 2 x 17^3 =  9826: 5 levels
//   67 numeric values    key 11, e 13: n 19, h 9, f 9   -> 2 x 9^4  = 13122: 6 levels
//   68 alpha values      key 15, e 17: n 14, h 7, f 7   -> 2 x 7^4  =  4802: 6 levels
//   70 no-value values   key  3, e  5: n 49, h 25, f 24 -> 2 x 24^3 = 27648: 5 levels
//   71 date index        key  4, e  6: n 41, h 21, f 20 -> 2 x 20^3 = 16000: 5 levels
// The node cache reserves levels + 1 entries per object in a zone of 64: the application's
// objects take 43, the screen-form database's index and thought file 8 more.
const std::vector<IndexShape>& index_shapes() {
  static const std::vector<IndexShape> shapes = {
      {layout::kCategoryIndex, 12, 32, 6},      // 20-byte category definition + 12 value bytes
      {layout::kDateValueIndex, 5, 5, 5},       // category, date high byte first, thought record
      {layout::kNumericValueIndex, 11, 11, 6},  // category, 8-byte number, thought record
      {layout::kAlphaValueIndex, 15, 15, 6},    // category, 12-character value, thought record
      {layout::kFlagValueIndex, 3, 3, 5},       // category, thought record
      {layout::kDateIndex, 4, 4, 5},            // date high byte first, thought record
  };
  return shapes;
}

std::vector<std::pair<int, Text>> standard_descriptions() {
  std::vector<std::pair<int, Text>> all;
  all.emplace_back(kMainFileId, data_file_description(kMainFileId, kMainRecordLength, kMainInitial,
                                                      kMainExtension));
  all.emplace_back(kSavedTextFileId, data_file_description(kSavedTextFileId, kSavedRecordLength,
                                                           kSavedInitial, kSavedExtension));
  // Objects 64 and 72 are not used; they are described as plain record kinds so that loading
  // them reserves only one node-cache entry.
  all.emplace_back(kUnusedObject64, record_kind_description(kUnusedObject64, kMainFileId));
  for (const auto& s : index_shapes())
    all.emplace_back(s.object, index_description(s.object, kMainFileId, kNodeCapacity,
                                                 s.entry_length, s.key_length, s.levels));
  all.emplace_back(layout::kThoughtFile,
                   record_kind_description(layout::kThoughtFile, kMainFileId));
  all.emplace_back(kUnusedObject72, record_kind_description(kUnusedObject72, kMainFileId));
  all.emplace_back(layout::kAppStateFile,
                   record_kind_description(layout::kAppStateFile, kMainFileId));
  return all;
}

void write_object_descriptions(platform::RandomFile& dictionary) {
  for (const auto& [n, record] : standard_descriptions()) dictionary.write(n, record);
}

}  // namespace zarn::engine
