// What a shell command passed over in a damaged data file, and how it says so once the rest of its
// work is done: the thoughts it could not read (an index entry naming a record that is no thought,
// a text chain that breaks off), the date-index entries that are not their thought's, and the
// categorizations whose category does not exist. Such a command ends with status 3, naming the
// file, what was left out, and the commands that tell more and repair it.
#pragma once

#include <vector>

#include "base/bytes.h"
#include "kernel/session.h"
#include "thoughts/next_match.h"

namespace zarn::app {

class LeftOut {
 public:
  // An entry naming thought record r was passed over.
  void passed_over(int r, thoughts::PassedOver why);
  // n categorizations were left out: their category does not exist.
  void categorizations(int n) { categorizations_ += n; }
  bool any() const { return !unreadable_.empty() || foreign_entries_ > 0 || categorizations_ > 0; }
  // CommandError (kExitCannot) about the application's data file when anything was left out.
  void end_if_any(Session& s, const Text& app_name) const;

 private:
  std::vector<int> unreadable_;
  int foreign_entries_ = 0;
  int categorizations_ = 0;
};

}  // namespace zarn::app
