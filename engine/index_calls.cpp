/*
 * Runs single index operations through the record manager's shared fields: key and mode go in,
 * rec_no and key_text come back.
 */
#include "engine/index_calls.h"

namespace zarn::engine {

namespace {

std::optional<Text> call(RecordManager& rm, int object, const Text& key, int match_len,
                         void (RecordManager::*op)()) {
  rm.select_file(object);
  rm.key_text = key;
  rm.match_len = match_len;
  (rm.*op)();
  if (rm.rec_no != 1) return std::nullopt;
  return rm.key_text;
}

}  // namespace

std::optional<Text> find_entry(RecordManager& rm, int object, const Text& key, int match_len) {
  return call(rm, object, key, match_len, &RecordManager::find_key);
}

std::optional<Text> next_entry(RecordManager& rm, int object, const Text& key, int match_len) {
  return call(rm, object, key, match_len, &RecordManager::next_key);
}

std::vector<Text> index_entries(RecordManager& rm, int object) {
  std::vector<Text> all;
  // Search pads the empty key with NULs, so mode -1 lands on the lowest entry.
  find_entry(rm, object, Text(), -1);
  // Each hit leaves match_len at 0, which next_key takes as no prefix limit.
  for (; rm.rec_no == 1; rm.next_key()) all.push_back(rm.key_text);
  return all;
}

}  // namespace zarn::engine
