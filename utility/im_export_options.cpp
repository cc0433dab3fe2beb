/*
 * Converts the ie_options text to option values and back, and tells which thoughts an export
 * covers.
 */
#include "utility/im_export_options.h"

namespace zarn::utility {

ImExportOptions ImExportOptions::of(const HandoverBlock& b) {
  ImExportOptions o;
  if (b.ie_options.empty()) return o;
  for (int k = 1; k <= kOptionBytes; ++k) o[k] = byte_at(b.ie_options, k);
  o.last_line = int_at(b.ie_options, kOptionBytes + 1);
  return o;
}

Text ImExportOptions::bytes() const {
  Text t;
  for (int k = 1; k <= kOptionBytes; ++k) t += chr((*this)[k]);
  return t + int_text(last_line);
}

// The first one set wins, in the order A, S, C, even if several bytes are on.
int ImExportOptions::what() const {
  if (on(kOptionCurrent)) return 'A';
  if (on(kOptionSelection)) return 'S';
  if (on(kOptionCollection)) return 'C';
  return 0;
}

}  // namespace zarn::utility
