#include "thoughts/next_match.h"

#include <algorithm>

#include "base/dates.h"
#include "engine/index_calls.h"
#include "engine/layouts.h"
#include "kernel/system_error.h"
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
  ThoughtList& list = b.collected;
  while (list != kMarker) {
    const int next = b.collected_pos < 1 ? 1 : b.collected_pos + 2;
    if (next + 1 > static_cast<int>(list.size())) return false;
    const auto at = static_cast<std::size_t>(next - 1);
    if (int_at(list, next) == 0) {
      list.erase_entry(at);  // the same position is tried again
      continue;
    }
    b.collected_pos = next;
    return true;
  }
  return false;
}

// Reads the thought record an index entry of the scanned index names into rm.rec_image. False
// when the setting passes over an entry whose thought cannot be read or that is not its thought's
// (it is told of it); without that setting the read fails as the record manager fails, through the
// system-error report.
bool read_candidate(engine::RecordManager& rm, int index, std::string_view entry,
                    const MatchSetting& setting) {
  const int r = int_at(entry, static_cast<int>(entry.size()) - 1);
  auto read = [&] {
    rm.select_file(kThoughtFile);
    rm.read_record(r);
  };
  if (!setting.on_passed_over) {
    read();
    return true;
  }
  if (trap_system_error(read)) {
    setting.on_passed_over(r, PassedOver::Unreadable);
    return false;
  }
  // A thought's date never changes, so its date-index entry carries it.
  if (index == engine::layout::kDateIndex &&
      int_hi_at(entry, 1) != int_at(rm.rec_image, engine::layout::kThoughtDatePos)) {
    setting.on_passed_over(r, PassedOver::NotItsThought);
    return false;
  }
  return true;
}

// How the thought of one index entry fares against the conditions.
enum class Verdict { Accepted, Rejected, FailsFirstCriterion };

Verdict examine(engine::RecordManager& rm, const HandoverBlock& b,
                const std::vector<Criterion>& criteria, TextSearch& texts, const Text& thought) {
  const int date = int_at(thought, engine::layout::kThoughtDatePos);
  if ((b.date_from != kNoDate && date < b.date_from) || (b.date_to != kNoDate && date > b.date_to))
    return Verdict::Rejected;
  for (std::size_t i = 0; i < criteria.size(); ++i)
    if (!thought_satisfies(criteria[i], thought))
      return i == 0 ? Verdict::FailsFirstCriterion : Verdict::Rejected;
  if (texts.any() && !texts.found_in(rm, thought)) return Verdict::Rejected;
  return Verdict::Accepted;
}

// The selection scan, from where it stopped (or from the start of a new one), until one more
// thought qualifies. select_key always holds the last entry examined, so a scan stopped by Esc
// takes up the entry it stood on, and no entry is ever skipped.
int scan(Session& s, engine::RecordManager& rm, const MatchSetting& setting) {
  HandoverBlock& b = s.block;
  ThoughtList& list = b.collected;
  const ScanPlan plan = plan_scan(b);
  const std::vector<Criterion> criteria = used_criteria(b);
  TextSearch texts({b.match_texts[1], b.match_texts[2], b.match_texts[3]});

  // The first entry of the scanned index not below the key (find), or the entry after it (next).
  auto find_from = [&](const Text& key) { return engine::find_entry(rm, plan.index, key, -1); };
  auto next_after = [&](const Text& e) { return engine::next_entry(rm, plan.index, e); };

  std::optional<Text> entry;
  Text thought;  // the record of the entry examined, in one buffer for the whole scan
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
    const bool readable = read_candidate(rm, plan.index, *entry, setting);
    b.select_key = *entry;
    if (!readable) {
      entry = next_after(*entry);
      continue;
    }
    thought.assign(rm.rec_image);
    const Verdict v = examine(rm, b, criteria, texts, thought);
    // A value index names a thought once per slot holding the category, and a categorization
    // changed during a paused scan (or a damaged index) can bring it up again: a thought is
    // listed once.
    if (v == Verdict::Accepted && !list.contains(r)) {
      list.append(r);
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
