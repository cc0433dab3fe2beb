// The selection conditions as the screens show them: a criterion's category name and value, and
// the one-line summary of all the conditions at the head of the IDEAprobe list.
#pragma once

#include "base/bytes.h"
#include "thoughts/criteria.h"

namespace zarn::main {

class Zarnm;

// The category name of a criterion (the first 12 characters of its definition; empty when the
// category is not defined).
Text criterion_name(Zarnm& m, const thoughts::Criterion& c);
// The criterion's value as text (empty when it has none).
Text criterion_value(Zarnm& m, const thoughts::Criterion& c);

// Each used criterion as "   NAME" and, with an operator, " OP VALUE"; "   From MM/DD/YY" and
// "   To MM/DD/YY" for the dates set; "   Scan 'TEXT'" and " or 'TEXT'" for the match texts.
// Without the first three blanks, cut to 73 characters and "..." when longer than 76; "All
// Thoughts" when there are no conditions.
Text conditions_summary(Zarnm& m);

}  // namespace zarn::main
