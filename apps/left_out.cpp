/*
 * Collects what a command had to skip and turns it into one error at the end: passed_over fills
 * the record list or the entry count, and end_if_any throws if anything was noted, so a caller has
 * to finish its normal output first.
 */
#include "apps/left_out.h"

#include <string>

#include "apps/command_status.h"
#include "apps/shell_session.h"
#include "platform/dos.h"

namespace zarn::app {

namespace {

constexpr std::size_t kRecordsNamed = 10;  // the rest is "..."

// Gives the records in the order they were noted: 12 of them become "records ", the first ten
// numbers and then ", ...".
std::string records_text(const std::vector<int>& records) {
  std::string t = records.size() == 1 ? "record " : "records ";
  for (std::size_t i = 0; i < records.size() && i < kRecordsNamed; ++i)
    t += (i ? ", " : "") + std::to_string(records[i]);
  if (records.size() > kRecordsNamed) t += ", ...";
  return t;
}

}  // namespace

void LeftOut::passed_over(int r, thoughts::PassedOver why) {
  if (why == thoughts::PassedOver::Unreadable) unreadable_.push_back(r);
  else ++foreign_entries_;
}

void LeftOut::end_if_any(Session& s, const Text& app_name) const {
  if (!any()) return;
  std::vector<std::string> what;
  if (!unreadable_.empty())
    what.push_back(std::to_string(unreadable_.size()) + " thought(s) that could not be read (" +
                   records_text(unreadable_) + ")");
  if (foreign_entries_ > 0)
    what.push_back(std::to_string(foreign_entries_) +
                   " date-index entries that do not carry their thought's date");
  if (categorizations_ > 0)
    what.push_back(std::to_string(categorizations_) +
                   " categorization(s) of a category that does not exist");
  std::string listed;
  // Joins the parts as a sentence would: two give "a and b", three give "a, b and c".
  for (std::size_t i = 0; i < what.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == what.size() ? " and " : ", ") + what[i];
  // The message hands zarn check the resolved path of the file, while zarn reorganize gets the
  // application's name.
  const std::string file = s.dos().resolve(app_name + ".T22").string();
  throw CommandError(kExitCannot, terminal_text(app_name) + ".T22 is damaged: left out " + listed +
                                      "; zarn check " + platform::shell_word(file) +
                                      " tells more, zarn reorganize --app " +
                                      platform::shell_word(terminal_text(app_name)) +
                                      " repairs what it can");
}

}  // namespace zarn::app
