// The im/export options (ie_options): 13 bytes, bytes 1-11 one value each as its character code,
// bytes 12-13 the last text line (low byte first). An empty text stands for the defaults.
//
//   1 I import   2 (not used)   3 E export   4 header lines   5 lines beginning with "\\"
//   6 "\INCLUDE" expanded   7 first text line   8 display attributes in run notation
//   9 A the current thought   10 S the IDEAprobe selection   11 C the collection
#pragma once

#include <array>

#include "base/bytes.h"
#include "kernel/handover.h"

namespace zarn::utility {

inline constexpr int kOptionBytes = 11;
inline constexpr int kOptionImport = 1, kOptionUnused = 2, kOptionExport = 3, kOptionHeader = 4,
                     kOptionRemarks = 5, kOptionIncludes = 6, kOptionFirstLine = 7, kOptionRuns = 8,
                     kOptionCurrent = 9, kOptionSelection = 10, kOptionCollection = 11;

struct ImExportOptions {
  std::array<int, kOptionBytes + 1> value{0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0};  // index = byte
  int last_line = 999;

  static ImExportOptions of(const HandoverBlock& b);
  Text bytes() const;

  int& operator[](int byte) { return value[static_cast<std::size_t>(byte)]; }
  int operator[](int byte) const { return value[static_cast<std::size_t>(byte)]; }
  bool on(int byte) const { return (*this)[byte] != 0; }
  // What export writes: 'A', 'S' or 'C', 0 when none is chosen.
  int what() const;
};

}  // namespace zarn::utility
