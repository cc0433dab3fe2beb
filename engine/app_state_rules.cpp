/*
 * Judges each field of a loaded application state and puts a default or an empty value in place of
 * one that cannot be right. Small functions return a clause that says what is wrong, or an empty
 * string, so repair_app_state can test, report and reset in one step. Each report is made from the
 * old value. What a record number stands for is asked of the caller through a callback, which
 * keeps this code free of any access to the data file.
 */
#include "engine/app_state_rules.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace zarn::engine {

namespace {

constexpr auto kCollectionBytes = static_cast<std::size_t>(layout::kCollectionBytes);
constexpr std::size_t kMatchTextLength = 12;
constexpr int kLastColumn = 80;
constexpr int kMarginSplit = 41;  // Ctrl-M: a column below it sets the left margin, else the right

std::string num(int v) { return std::to_string(v); }

// Why a selection criterion cannot be right, or empty.
std::string criterion_fault(const Text& c) {
  // Each length test guards the reads after it: 1 byte is a bare category, 2 bytes cut the
  // operator, 3 bytes are a category with its operator, and anything longer has a type code at
  // kCriterionTypePos that can be read.
  if (c.empty()) return {};
  if (layout::criterion_category(c) == 0) return "names category 0";
  if (c.size() == 1) return {};
  if (c.size() == 2) return "stops inside its operator";
  static constexpr std::array<std::string_view, 8> kOperators = {"  ", "= ", "< ", "> ",
                                                                 "<=", ">=", "<>", "^ "};
  const Text op = layout::criterion_op(c);
  if (std::find(kOperators.begin(), kOperators.end(), op) == kOperators.end())
    return "has an operator that is not one of ZARN's";
  if (c.size() == 3) return {};
  const int type = layout::criterion_type(c);
  const int width = layout::value_width(type);
  // A category without a value ("F") carries one zero byte after its type code.
  const int most = type == 'F' ? 1 : width;
  // An unknown type code has a negative width, so it has to be refused before the width serves as
  // a limit in the next test.
  if (width < 0) return "has a type code that is none of B, C, D and F";
  if (static_cast<int>(c.size()) - layout::kCriterionTypePos > most)
    return "has a value longer than a value of its type";
  return {};
}

// Why the tab stops cannot be right, or empty.
std::string tab_stops_fault(const Text& stops) {
  int last = 0;
  for (std::size_t i = 0; i < stops.size() && stops[i] != '\0'; ++i) {
    // The cast keeps a byte above 127 positive where char is signed, so that the message names
    // column 200 and not -56.
    int col = static_cast<unsigned char>(stops[i]);
    if (col < 1 || col > kLastColumn)
      return "have column " + num(col) + ", which is off the screen";
    if (col <= last) return "are not in ascending order";
    last = col;
  }
  return {};
}

using namespace layout::print_pos;
// kAll must be the lowest of three adjacent positions, because the repair resets three bytes
// starting at kWhat.front().
constexpr std::array<int, 3> kWhat = {kAll, kSelection, kCollection};
constexpr std::array<int, 3> kMargins = {kTop, kBottom, kLeft};

// Repairs the print options option by option; what was wrong with each one replaced.
std::vector<std::string> repair_print_options(Text& o) {
  // The defaults are copied from the same 1-based positions, so o must already have its full
  // length; repair_app_state pads it before the call.
  const Text def = default_print_options();
  std::vector<std::string> bad;
  auto reset = [&](std::initializer_list<std::pair<int, int>> spans, std::string why) {
    for (auto [pos, len] : spans)
      o.replace(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len), def,
                static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
    bad.push_back(std::move(why));
  };
  // Any byte but 0 switches an option on; of A, S and C exactly one is on.
  int on = 0;
  for (int p : kWhat) on += byte_at(o, p) != 0;
  if (on != 1)
    reset({{kWhat.front(), 3}},
          on == 0 ? "print neither A, S nor C" : "print several of A, S and C");
  // First and last line are reset as a pair, since a default for one of them could still
  // contradict the other.
  const int first = byte_at(o, kFirstLine), last = int_at(o, kLastLine);
  if (last < 1 || last > 999 || last < first)
    reset({{kFirstLine, 1}, {kLastLine, 2}}, "print the lines " + num(first) + " to " + num(last));
  const int page = byte_at(o, kPageLength);
  if (page < 1 || page > 99) reset({{kPageLength, 1}}, "have a page length of " + num(page));
  for (int p : kMargins)
    if (byte_at(o, p) > 99) reset({{p, 1}}, "have a margin of " + num(byte_at(o, p)));
  if (byte_at(o, kSpacing) > 9)
    reset({{kSpacing, 1}}, "have a line spacing of " + num(byte_at(o, kSpacing)));
  return bad;
}

}  // namespace

Text default_print_options() {
  return Text{0, 0, 1, 1, 1, 0, 0, static_cast<char>(231), 3, 1, 0, 0, 0, 66, 2, 5, 0, 0};
}

Text default_tab_stops() { return Text{10, 20, 30, 40, 50, 60, 70}; }

std::vector<StateRepair> repair_app_state(layout::AppStatePart1& a, Text& collection,
                                          const ThoughtCheck& why_not_thought) {
  std::vector<StateRepair> out;
  auto repaired = [&](std::string field, std::string detail) {
    out.push_back({std::move(field), std::move(detail)});
  };

  // Set when a criterion is removed; otherwise the list is left as it is, even with empty places
  // in it. If the second of three is removed, the third moves into its place.
  bool gap = false;
  for (std::size_t i = 0; i < a.conditions.size(); ++i) {
    if (std::string why = criterion_fault(a.conditions[i]); !why.empty()) {
      repaired("criterion " + num(static_cast<int>(i) + 1), why);
      a.conditions[i].clear();
      gap = true;
    }
  }
  // Criteria in use come first: close the gaps a removed one leaves, keeping their order.
  if (gap)
    std::stable_partition(a.conditions.begin(), a.conditions.end(),
                          [](const Text& c) { return !c.empty(); });

  for (std::size_t i = 0; i < a.match_texts.size(); ++i) {
    if (a.match_texts[i].size() > kMatchTextLength) {
      repaired(
          "matching text " + num(static_cast<int>(i) + 1),
          "has " + num(static_cast<int>(a.match_texts[i].size())) + " characters, more than 12");
      a.match_texts[i].clear();
    }
  }

  layout::EditorSettings& e = a.editor;
  if (e.left_margin != 0 && (e.left_margin >= kMarginSplit || e.right_margin < kMarginSplit ||
                             e.right_margin > kLastColumn)) {
    repaired("the margins", "are columns " + num(e.left_margin) + " and " + num(e.right_margin));
    e.left_margin = 1;
    e.right_margin = kLastColumn;
  }
  if (std::string why = tab_stops_fault(e.tab_stops); !why.empty()) {
    repaired("the tab stops", why);
    e.tab_stops = pad(default_tab_stops(), 12, '\0');
  }

  static constexpr std::array<int, 6> kIndexes = {0, 66, 67, 68, 70, 71};
  if (std::find(kIndexes.begin(), kIndexes.end(), a.select_index) == kIndexes.end()) {
    repaired("the search index", "is object " + num(a.select_index) + ", which no search scans");
    a.select_index = 0;
  }

  if (a.current_thought != 0) {
    const NamedRecord n = why_not_thought(a.current_thought);
    if (n.kind == NamedRecord::Kind::Other)
      repaired("the current thought", "is record " + num(a.current_thought) + ", " + n.why);
    if (n.kind != NamedRecord::Kind::Thought) a.current_thought = 0;
  }

  // Padding comes first: the comparison with all NUL bytes and the positions read by the repair
  // both need the full length.
  a.print_options = pad(a.print_options, layout::kPrintOptionsLength, '\0');
  // Options never saved are all NUL: the opening gives the defaults, nothing is wrong.
  if (a.print_options != Text(layout::kPrintOptionsLength, '\0'))
    for (auto& why : repair_print_options(a.print_options)) repaired("the print options", why);

  // The cut to an even 200 bytes comes before the test for an odd length, so a collection of 203
  // bytes is reported once and not twice.
  if (collection.size() > kCollectionBytes) {
    repaired("the collection",
             "holds " + num(static_cast<int>(collection.size())) + " bytes, more than 200");
    collection.resize(kCollectionBytes);
  }
  if (collection.size() % 2) {
    repaired("the collection", "has an odd length " + num(static_cast<int>(collection.size())));
    collection.pop_back();
  }
  Text kept;
  // p is the 1-based position of an entry's first byte: 1, 3 and 5 for 6 bytes. A zero entry is
  // not put to the callback; the default NamedRecord has the kind Thought, so the entry is kept.
  // An entry of kind Other is dropped and those after it move up.
  for (int p = 1; p + 1 <= static_cast<int>(collection.size()); p += 2) {
    const int t = int_at(collection, p);
    const NamedRecord n = t == 0 ? NamedRecord{} : why_not_thought(t);
    if (n.kind == NamedRecord::Kind::Thought) kept += mid(collection, p, 2);
    else if (n.kind == NamedRecord::Kind::DeletedThought) kept += int_text(0);  // a tombstone
    else repaired("the collection", "lists record " + num(t) + ", " + n.why);
  }
  collection = kept;
  return out;
}

}  // namespace zarn::engine
