#include "thoughts/criteria.h"

#include <algorithm>
#include <array>

#include "base/dates.h"
#include "engine/value_coding.h"
#include "thoughts/category_definitions.h"

namespace zarn::thoughts {

namespace {

using engine::layout::kDateIndex;
using engine::layout::kSlotCount;

// The first value that sorts after every value beginning with p; nothing when there is none.
std::optional<Text> past_prefix(Text p) {
  while (!p.empty()) {
    if (static_cast<unsigned char>(p.back()) != 0xFF) {
      p.back() = static_cast<char>(static_cast<unsigned char>(p.back()) + 1);
      return p;
    }
    // A byte of FF cannot be raised, so it is dropped and the one before it is raised instead: A
    // followed by FF gives B. An empty text or one of FF bytes alone has no successor.
    p.pop_back();
  }
  return std::nullopt;
}

// -1, 0 or 1 as s compares with v by the meaning of type t.
int compare_values(int t, std::string_view s, std::string_view v) {
  if (t == 'C') {
    const double a = engine::decode_number(s), b = engine::decode_number(v);
    return a < b ? -1 : a > b ? 1 : 0;
  }
  if (t == 'B') {
    const int a = int_hi_at(s, 1), b = int_hi_at(v, 1);
    return a < b ? -1 : a > b ? 1 : 0;
  }
  // Characters compare as unsigned bytes here, which is also the stored order of these keys.
  const int c = s.compare(v);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

using Spans = std::vector<ScanPlan::Span>;

// The spans of 2-byte day numbers (high byte first) from lo to hi, both included (no bound when
// absent). The stored order puts 0 to 32767 first and the negative days after them.
Spans day_spans(std::optional<int> lo, std::optional<int> hi) {
  // Days -3 to 5 give two spans: 00 00 up to but not including 00 06, then FF FD to the end. A
  // range with its ends reversed gives no span.
  const int from = lo.value_or(-32768), to = hi.value_or(32767);
  Spans spans;
  if (from > to) return spans;
  if (to >= 0) {
    const int a = std::max(from, 0);
    // Behind day 32767 (7F FF) the stored order continues with 80 00, the lowest negative day, so
    // that is the first value past the span.
    spans.push_back({int_hi_text(a), to == 32767 ? int_hi_text(0x8000) : int_hi_text(to + 1)});
  }
  if (from < 0) {
    const int b = std::min(to, -1);
    // Day -1 is FF FF, the last two-byte value; nothing is stored after it, so the span stays
    // open.
    spans.push_back(
        {int_hi_text(from), b == -1 ? std::nullopt : std::optional<Text>(int_hi_text(b + 1))});
  }
  return spans;
}

const Spans kEverything = {{Text(), std::nullopt}};

// The spans of criterion 1's value index that can hold a qualifying value.
void plan_criterion(ScanPlan& plan, const Criterion& c) {
  plan.spans = kEverything;
  plan.kept_length = 1;
  if (!c.compares()) return;
  const Text v = pad(c.value, static_cast<std::size_t>(plan.width), '\0');
  const Text& op = c.op;
  if (c.type == 'D') {
    // The stored order is the value order.
    const Text stem(without_trailing_blanks(v));
    if (op == "= " || op == "^ ") {
      plan.spans = {{op == "= " ? v : stem, past_prefix(stem)}};
      plan.kept_length = 1 + static_cast<int>(stem.size());
    } else if (op == "> " || op == ">=") {
      plan.spans = {{stem, std::nullopt}};
    }
    plan.ends_at_first_failure = op == "= " || op == "< " || op == "<=";
  } else if (c.type == 'C') {
    // Numbers are stored exponent first, then sign and mantissa: positives of one exponent, then
    // its negatives. Only these scans can skip what lies below the value: above a value not below
    // 0 (no smaller value, and no negative, is stored after it) and below a negative value (what is
    // stored before it is smaller in magnitude or positive).
    const double d = engine::decode_number(v);
    if (op == "= ") {
      plan.spans = {{v, past_prefix(v)}};
      plan.kept_length = 1 + plan.width;
    } else if (((op == "> " || op == ">=" || op == "^ ") && d >= 0) ||
               ((op == "< " || op == "<=") && d < 0)) {
      plan.spans = {{v, std::nullopt}};
    }
  } else if (c.type == 'B') {
    const int d = int_hi_at(v, 1);
    if (op == "= ") {
      plan.spans = day_spans(d, d);
      plan.kept_length = 1 + plan.width;
    } else if (op == "> ") {
      plan.spans = d == 32767 ? Spans{} : day_spans(d + 1, std::nullopt);
    } else if (op == ">=" || op == "^ ") {
      plan.spans = day_spans(d, std::nullopt);
    } else if (op == "< ") {
      plan.spans = d == -32768 ? Spans{} : day_spans(std::nullopt, d - 1);
    } else if (op == "<=") {
      plan.spans = day_spans(std::nullopt, d);
    }
  }
}

}  // namespace

Criterion Criterion::parse(std::string_view stored, const HandoverBlock& b) {
  Criterion c;
  c.category = engine::layout::criterion_category(stored);
  if (!c.category) return c;
  Text op = engine::layout::criterion_op(stored);
  if (op.size() == 1) op += ' ';
  if (op != "  " && !op.empty()) c.op = op;
  c.type = stored.size() >= engine::layout::kCriterionTypePos
               ? engine::layout::criterion_type(stored)
               : def_type(b.category_table[c.category]);
  // The type must be settled first, as it gives the width of the value. Type F has width 0 and so
  // no value, and such a criterion asks only for the category.
  c.value = engine::layout::criterion_value(stored, value_width(c.type));
  return c;
}

int category_named(const HandoverBlock& b, std::string_view typed) {
  int begins = 0;
  for (int n = 1; n <= std::min(b.category_count, kMaxCategories); ++n) {
    const Text& d = b.category_table[n];
    if (d.empty()) continue;
    const Text name = trimmed(def_name(d));
    if (name == typed) return n;
    // An exact name returns at once, while a name that merely begins with the typed text is
    // remembered and the search goes on, in case an exact one follows.
    if (name.starts_with(typed)) begins = n;
  }
  return begins;
}

Text make_criterion(const HandoverBlock& b, int n, std::string_view op,
                    std::string_view value_key) {
  const int type = def_type(b.category_table[n]);
  if (type == 'F') return chr(n) + "  F" + Text(1, '\0');
  Text c = chr(n);
  if (op.empty() && value_key.empty()) return c;
  // An absent operator is stored as two blanks when a value follows, which keeps the type code at
  // byte 4; parse reads the blanks as no operator.
  c += pad(op, 2);
  if (!value_key.empty()) c += chr(type) + Text(value_key);
  return c;
}

std::optional<Text> normalize_operator(std::string_view typed, int type) {
  Text op = mid(Text(typed) + " ", 1, 2);
  if (op == "* ") op = "^ ";
  if (op == "><") op = "<>";
  if (op == "=<") op = "<=";
  if (op == "=>") op = ">=";
  for (const char* known : {"< ", "<=", "= ", "> ", ">=", "<>", "^ "}) {
    if (op != known) continue;
    // Done after the spellings are unified, so * on a date or number also ends up as >=.
    if (op == "^ " && type != 'D') op = ">=";
    return op;
  }
  return std::nullopt;
}

namespace {

// A value key at its type's width, zero filled, without allocating.
struct AtWidth {
  AtWidth(int type, std::string_view t) : n(std::clamp(value_width(type), 0, 12)) {
    const std::size_t k = std::min(t.size(), n);
    std::copy_n(t.data(), k, bytes.data());
  }
  std::string_view view() const { return {bytes.data(), n}; }
  std::array<char, 12> bytes{};
  std::size_t n;
};

bool holds(std::string_view op, int c) {
  if (op == "= ") return c == 0;
  if (op == "< ") return c < 0;
  if (op == "> ") return c > 0;
  if (op == "<=") return c <= 0;
  if (op == ">=" || op == "^ ") return c >= 0;
  if (op == "<>") return c != 0;
  return false;
}

}  // namespace

bool satisfies(std::string_view op, int type, std::string_view s, std::string_view v) {
  // Both values at the type's width, zero filled.
  const AtWidth sv(type, s), vv(type, v);
  if (op == "^ " && type == 'D') return sv.view().starts_with(without_trailing_blanks(vv.view()));
  return holds(op, compare_values(type, sv.view(), vv.view()));
}

bool thought_satisfies(const Criterion& c, std::string_view thought) {
  // A number criterion's own value is decoded once, not once per slot.
  const bool numbers = c.type == 'C' && c.compares();
  const double v = numbers ? engine::decode_number(AtWidth(c.type, c.value).view()) : 0;
  for (int i = 0; i < kSlotCount; ++i) {
    if (engine::layout::slot_category(thought, i + 1) != c.category) continue;
    if (!c.compares()) return true;
    const std::string_view value = thought.substr(
        std::min(thought.size(), static_cast<std::size_t>(engine::layout::slot_pos(i + 1))));
    if (numbers) {
      const double a = engine::decode_number(AtWidth(c.type, value).view());
      if (holds(c.op, a < v ? -1 : a > v ? 1 : 0)) return true;
    } else if (satisfies(c.op, c.type, value.substr(0, engine::layout::kSlotValueLength),
                         c.value)) {
      return true;
    }
  }
  return false;
}

std::vector<Criterion> used_criteria(const HandoverBlock& b) {
  std::vector<Criterion> used;
  for (int i = 1; i <= 5; ++i) {
    Criterion c = Criterion::parse(b.state_conditions[i], b);
    if (!c.used()) break;
    used.push_back(std::move(c));
  }
  return used;
}

int scan_index(const HandoverBlock& b) {
  const Criterion first = Criterion::parse(b.state_conditions[1], b);
  if (!first.used() || value_width(first.type) == 0) return kDateIndex;
  return engine::layout::value_index_of(first.type);
}

ScanPlan plan_scan(const HandoverBlock& b) {
  ScanPlan plan;
  plan.index = scan_index(b);
  if (plan.index == kDateIndex) {
    plan.width = 2;
    // The date limits shape the plan only on this index; a plan for a value index does not contain
    // them. A missing limit leaves its side open.
    plan.spans = day_spans(b.date_from == kNoDate ? std::nullopt : std::optional<int>(b.date_from),
                           b.date_to == kNoDate ? std::nullopt : std::optional<int>(b.date_to));
    return plan;
  }
  const Criterion first = Criterion::parse(b.state_conditions[1], b);
  plan.prefix = chr(first.category);
  plan.width = value_width(first.type);
  plan_criterion(plan, first);
  return plan;
}

ScanPlan::Step ScanPlan::place(std::string_view entry, Text& to_key) const {
  // Entries are met in order, so another category number means the wanted ones are behind. The
  // test also ensures that the entry is long enough for the cut below.
  if (entry.substr(0, std::min(entry.size(), prefix.size())) != prefix) return Step::End;
  const std::string_view value = entry.substr(prefix.size(), static_cast<std::size_t>(width));
  for (const Span& s : spans) {
    // Spans are in stored order, so one that ends at or before this value is finished and the next
    // is tried.
    if (s.to && value.compare(*s.to) >= 0) continue;
    if (value.compare(s.from) < 0) {
      // The entry lies in a gap. With days -3 to 5, the entry of day 9 is past the first span, and
      // the scan jumps to FF FD, where the second begins.
      to_key = prefix + s.from;
      return Step::Skip;
    }
    return Step::Examine;
  }
  return Step::End;
}

// Without spans the scan starts at the prefix alone, and place ends it at the first entry.
Text ScanPlan::start_key() const { return spans.empty() ? prefix : prefix + spans.front().from; }

}  // namespace zarn::thoughts
