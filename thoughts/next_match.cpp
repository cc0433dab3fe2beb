#include "thoughts/next_match.h"

#include <algorithm>

#include "base/dates.h"
#include "engine/index_calls.h"
#include "engine/layouts.h"
#include "kernel/system_error.h"
#include "screen/coded_line.h"
#include "thoughts/criteria.h"
#include "thoughts/thought_lists.h"
#include "thoughts/thought_text.h"

namespace zarn::thoughts {

namespace {

using engine::layout::kThoughtFile;

int result(engine::RecordManager& rm, int code) {
  rm.rec_no = code;
  return code;
}

// Moves the position of the active list to its next live entry, cutting out the tombstones on the
// way. False at the end of the list (or when no list is active).
bool step_list(HandoverBlock& b) {
  Text& list = b.collected;
  while (list != kMarker) {
    const int next = b.collected_pos < 1 ? 1 : b.collected_pos + 2;
    if (next + 1 > static_cast<int>(list.size())) return false;
    const auto at = static_cast<std::size_t>(next - 1);
    if (list[at] == '\0' && list[at + 1] == '\0') {
      list.erase(at, 2);  // the same position is tried again
      continue;
    }
    b.collected_pos = next;
    return true;
  }
  return false;
}

// The date index names each thought once, and a thought's date never changes: a thought met on it
// cannot be listed already. A value index names a thought once per slot holding the category, and
// a categorization changed during a paused scan can bring it up again, so there the list is looked
// through.
bool may_be_listed(int index) { return index != engine::layout::kDateIndex; }

bool listed(const Text& list, int r) { return list_position(list, int_text(r)).has_value(); }

// True when one of the match texts occurs in the characters of the thought's text, wherever they
// are: the lines are read on across the records of the thought, without their length bytes and
// attribute codes.
bool holds_a_match_text(engine::RecordManager& rm, const HandoverBlock& b,
                        std::string_view thought) {
  std::size_t longest = 0;
  for (int i = 1; i <= 3; ++i) longest = std::max(longest, b.match_texts[i].size());
  Text chars;
  bool found = false;
  // Each line's characters are added to what came before; a text is looked for where it can end in
  // them, and reading stops as soon as one is found.
  for_each_line(rm, thought, [&](std::string_view line) {
    const std::size_t from = chars.size() < longest ? 0 : chars.size() - (longest - 1);
    screen::add_coded_line_characters(chars, line);
    for (int i = 1; i <= 3 && !found; ++i) {
      const Text& t = b.match_texts[i];
      found = !t.empty() && chars.find(t, from) != Text::npos;
    }
    return !found;
  });
  return found;
}

// The thought record an index entry of the scanned index names. Nothing when the setting passes
// over an entry whose thought cannot be read or that is not its thought's (it is told of it);
// without that setting the read fails as the record manager fails, through the system-error
// report.
std::optional<Text> candidate(engine::RecordManager& rm, int index, std::string_view entry,
                              const MatchSetting& setting) {
  const int r = int_at(entry, static_cast<int>(entry.size()) - 1);
  auto read = [&] {
    rm.select_file(kThoughtFile);
    rm.read_record(r);
  };
  if (!setting.on_passed_over) {
    read();
    return rm.rec_image;
  }
  if (trap_system_error(read)) {
    setting.on_passed_over(r, PassedOver::Unreadable);
    return std::nullopt;
  }
  // A thought's date never changes, so its date-index entry carries it.
  if (index == engine::layout::kDateIndex &&
      int_hi_at(entry, 1) != int_at(rm.rec_image, engine::layout::kThoughtDatePos)) {
    setting.on_passed_over(r, PassedOver::NotItsThought);
    return std::nullopt;
  }
  return rm.rec_image;
}

bool any_match_text(const HandoverBlock& b) {
  for (int i = 1; i <= 3; ++i)
    if (!b.match_texts[i].empty()) return true;
  return false;
}

// How the thought of one index entry fares against the conditions.
enum class Verdict { Accepted, Rejected, FailsFirstCriterion };

Verdict examine(engine::RecordManager& rm, const HandoverBlock& b,
                const std::vector<Criterion>& criteria, const Text& thought) {
  const int date = int_at(thought, engine::layout::kThoughtDatePos);
  if ((b.date_from != kNoDate && date < b.date_from) || (b.date_to != kNoDate && date > b.date_to))
    return Verdict::Rejected;
  for (std::size_t i = 0; i < criteria.size(); ++i)
    if (!thought_satisfies(criteria[i], thought))
      return i == 0 ? Verdict::FailsFirstCriterion : Verdict::Rejected;
  if (any_match_text(b) && !holds_a_match_text(rm, b, thought)) return Verdict::Rejected;
  return Verdict::Accepted;
}

// The selection scan, from where it stopped (or from the start of a new one), until one more
// thought qualifies. select_key always holds the last entry examined, so a scan stopped by Esc
// takes up the entry it stood on, and no entry is ever skipped.
int scan(Session& s, engine::RecordManager& rm, const MatchSetting& setting) {
  HandoverBlock& b = s.block;
  Text& list = b.collected;
  const ScanPlan plan = plan_scan(b);
  const std::vector<Criterion> criteria = used_criteria(b);

  // The first entry of the scanned index not below the key (find), or the entry after it (next).
  auto find_from = [&](const Text& key) { return engine::find_entry(rm, plan.index, key, -1); };
  auto next_after = [&](const Text& e) { return engine::next_entry(rm, plan.index, e); };

  std::optional<Text> entry;
  const bool resuming = b.collected_pos > 0 && b.collected_pos < static_cast<int>(list.size());
  if (resuming) {
    // The conditions may have changed under the scan (the form left without a new search, or the
    // category of criterion 1 removed): a scan of another index or category cannot go on.
    if (plan.index != b.select_index || !b.select_key.starts_with(plan.prefix)) return kMatchNone;
    entry = find_from(b.select_key);
    // The entry last examined may be gone since (its thought deleted): then the one after it has
    // not been examined yet. A damaged index may hold it twice: the scan goes on past both.
    while (entry && *entry == b.select_key) entry = next_after(*entry);
  } else {
    b.select_index = plan.index;
    b.select_keylen = plan.kept_length;
    b.select_key.clear();
    if (plan.spans.empty()) return kMatchNone;
    entry = find_from(plan.start_key());
  }

  while (entry) {
    Text skip_to;
    const ScanPlan::Step step = plan.place(*entry, skip_to);
    if (step == ScanPlan::Step::End) break;
    if (step == ScanPlan::Step::Skip) {
      entry = find_from(skip_to);
      continue;
    }
    if (s.esc_pending()) return setting.job ? kMatchAborted : kMatchNone;

    const int r = int_at(*entry, static_cast<int>(entry->size()) - 1);
    const std::optional<Text> thought = candidate(rm, plan.index, *entry, setting);
    b.select_key = *entry;
    if (!thought) {
      entry = next_after(*entry);
      continue;
    }
    const Verdict v = examine(rm, b, criteria, *thought);
    if (v == Verdict::Accepted && !(may_be_listed(plan.index) && listed(list, r))) {
      list += int_text(r);
      b.collected_pos = static_cast<int>(list.size()) - 1;
      return kMatchFound;
    }
    if (v == Verdict::FailsFirstCriterion && plan.ends_at_first_failure) break;
    entry = next_after(*entry);
  }
  return kMatchNone;
}

}  // namespace

int next_match(Session& s, engine::RecordManager& rm, const MatchSetting& setting) {
  HandoverBlock& b = s.block;
  if (step_list(b)) return result(rm, kMatchFound);
  // Only the IDEAprobe selection grows by searching; a collection never does.
  if (b.prior_list != kMarker) return result(rm, kMatchNone);
  return result(rm, scan(s, rm, setting));
}

}  // namespace zarn::thoughts
