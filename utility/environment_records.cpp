/*
 * Turns printer environment numbers into dictionary records and back, and reads, writes or erases
 * an environment as consecutive records from its first one. The current environment is one field
 * of the system record, so choosing another rewrites that record and leaves the environments
 * alone.
 */
#include "utility/environment_records.h"

#include "engine/dictionary.h"

namespace zarn::utility {

namespace {

using namespace engine::layout;

}  // namespace

int environment_of_record(int r) {
  for (int k = 1; k <= kEnvironmentCount; ++k)
    if (environment_record(k) == r) return k;
  return 1;
}

int current_environment_record(Session& s) {
  const int r = SystemRecord::parse(engine::read_dictionary(s, kSystemRecord)).printer_environment;
  return environment_record(environment_of_record(r));
}

void make_environment_current(Session& s, int r, bool list_left) {
  // The whole record is read first so that its other fields survive the write. Without list_left
  // the mark stays as it was and is not cleared.
  SystemRecord sys = SystemRecord::parse(engine::read_dictionary(s, kSystemRecord));
  sys.printer_environment = r;
  if (list_left) sys.left_mark = 'T';
  engine::write_dictionary(s, kSystemRecord, sys.bytes());
}

PrinterEnvironment read_environment(Session& s, int r) {
  std::array<Text, kEnvironmentRecords> records;
  for (int i = 0; i < kEnvironmentRecords; ++i)
    records[static_cast<std::size_t>(i)] = engine::read_dictionary(s, r + i);
  return PrinterEnvironment::parse(records);
}

void write_environment(Session& s, int r, const PrinterEnvironment& e) {
  const auto records = e.records();
  for (int i = 0; i < kEnvironmentRecords; ++i)
    engine::write_dictionary(s, r + i, records[static_cast<std::size_t>(i)]);
}

void erase_environment(Session& s, int r) {
  for (int i = 0; i < kEnvironmentRecords; ++i)
    engine::write_dictionary(s, r + i, Text(kDictionaryRecordLength, '\0'));
}

}  // namespace zarn::utility
