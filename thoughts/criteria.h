// The conditions of the IDEAprobe selection: the category criteria, their operators and how a
// thought's categorizations are tested against them, and the plan of the index scan that finds
// the candidates.
//
// A criterion (state_conditions 1-5) is: the category number (byte 1), the operator (bytes 2-3,
// a one-character operator followed by a blank; blank or absent = none), the category's type code
// (byte 4) and the value key (from byte 5: 2, 8 or 12 bytes). It may stop after byte 1 or byte 3.
// A category of type code F gives the number, two blanks, "F" and a zero byte.
//
// Values compare by what they mean: alpha-numeric value keys as unsigned bytes, numbers by their
// value and dates by their day number (signed). The value indexes order numbers by exponent first
// (so -5 lies between 5 and 10) and put dates before 1950 after all later ones; the scan plan
// therefore starts and ends the scan early only where that stored order allows, and otherwise
// runs over every entry of the category. Candidates are always met in index order.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "kernel/handover.h"

namespace zarn::thoughts {

// One criterion as stored, taken apart.
struct Criterion {
  int category = 0;  // 0 = a free criterion
  Text op;           // two characters; empty when the criterion has no operator
  int type = 0;      // "B", "C", "D" or "F"
  Text value;        // the value key; empty when there is none

  // The stored criterion; a missing type code is taken from the category table.
  static Criterion parse(std::string_view stored, const HandoverBlock& b);
  bool used() const { return category != 0; }
  // An operator with a value to compare with; otherwise the thought only needs the category.
  bool compares() const { return !op.empty() && !value.empty(); }
};

// The stored form of a typed operator for a category of the given type code: the first two
// characters (a single one followed by a blank), with "*" read as "^", "><" as "<>", "=<" as "<=",
// "=>" as ">=", and "^" on a category that is not alpha-numeric as ">=". Nothing for a form that is
// not an operator.
std::optional<Text> normalize_operator(std::string_view typed, int type);

// The category a typed name stands for: the one of exactly that name (without its trailing
// blanks), else the highest-numbered one whose name begins with it; 0 when there is none.
int category_named(const HandoverBlock& b, std::string_view typed);

// The stored criterion on category n with an operator in stored form (empty: none) and a value key
// (empty: none); a category of type code F gives its F form whatever the rest.
Text make_criterion(const HandoverBlock& b, int n, std::string_view op, std::string_view value_key);

// True when the value key s of a categorization satisfies the operator against v, both of type t.
bool satisfies(std::string_view op, int type, std::string_view s, std::string_view v);

// True when one of the thought record's slots with the criterion's category satisfies it.
bool thought_satisfies(const Criterion& c, std::string_view thought);

// The used criteria, in order, up to the first free one.
std::vector<Criterion> used_criteria(const HandoverBlock& b);

// The index the selection scans: criterion 1's value index, or the date index (71) when there is
// no criterion or criterion 1 names a category without values.
int scan_index(const HandoverBlock& b);

// Which entries of the scanned index can hold a thought that qualifies: the entries that begin
// with `prefix` (criterion 1's category number; nothing on the date index) and whose value part
// (the `width` bytes after the prefix) lies in one of the spans, in stored order.
struct ScanPlan {
  struct Span {
    Text from;               // the first value that can qualify (empty: from the start)
    std::optional<Text> to;  // the first value past the span (none: to the end)
  };
  int index = 0;
  Text prefix;
  int width = 0;
  std::vector<Span> spans;
  // The stored order is the value order and criterion 1 holds for a run of values that begins the
  // scan: the first candidate that fails it ends the scan.
  bool ends_at_first_failure = false;
  // The length of the key prefix every candidate shares (the scan's select_keylen).
  int kept_length = 0;

  // What the scan does with the index entry it stands on.
  enum class Step { Examine, Skip, End };
  // Examine it; Skip to the first entry not below `to_key` (set); or End the scan.
  Step place(std::string_view entry, Text& to_key) const;
  // The key the scan starts at (the first entry not below it).
  Text start_key() const;
};

ScanPlan plan_scan(const HandoverBlock& b);

}  // namespace zarn::thoughts
