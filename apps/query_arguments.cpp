/*
 * Takes a query from the command line to the search in stages. While options are parsed, the
 * handlers of query_options() and choice_options() check what can be judged from the argument
 * alone and store it in the caller's Query or Choice. check_query() or check_choice() then
 * compares the options with one another. begin_query() comes last and needs the application's
 * category table in the block, because a category's type decides how its value is read and
 * encoded. The handlers keep references to the Arguments and the Query or Choice, so both must
 * outlive the parsing.
 */
#include "apps/query_arguments.h"

#include <cstdlib>

#include "apps/shell_session.h"
#include "main/categories.h"
#include "main/selection.h"
#include "thoughts/criteria.h"
#include "utility/exchange_format.h"

namespace zarn::app {

namespace {

// The messages below spell these limits out, so a change here has to be made there too.
// kFieldLength bounds category names, values and texts alike.
constexpr int kMostCriteria = 5, kMostTexts = 3, kFieldLength = 12;

Text without_leading_blanks(Text t) {
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  return t;
}

bool operator_char(char c) { return c == '<' || c == '>' || c == '=' || c == '^' || c == '*'; }

// 'CATEGORY OP VALUE' taken apart: the operator is the run of operator characters after the
// category name; what follows is the value.
Query::Where split_where(const Arguments& a, const std::string& argument) {
  // Converted first, so that the length checks below count characters of the system's text and not
  // bytes of the argument.
  const std::optional<Text> text = system_text(argument);
  if (!text) a.fail("--where '" + argument + "': a character ZARN cannot store");
  Query::Where w;
  w.argument = argument;
  // For 'PRICE >= 10', i stops at 6 and j at 8: category PRICE, operator >=, value 10. With a
  // category alone, i runs to the end and both other parts stay empty. Operator characters later
  // in the value belong to the value.
  std::size_t i = 0;
  while (i < text->size() && !operator_char((*text)[i])) ++i;
  w.category = without_leading_blanks(utility::upper_case(trimmed(text->substr(0, i))));
  std::size_t j = i;
  while (j < text->size() && operator_char((*text)[j])) ++j;
  w.op = text->substr(i, j - i);
  w.value = without_leading_blanks(utility::upper_case(trimmed(text->substr(j))));
  if (w.category.empty()) a.fail("--where '" + argument + "': no category before the operator");
  if (w.category.size() > kFieldLength)
    a.fail("--where '" + argument + "': a category name has at most 12 characters");
  // Just the length is judged here; whether the characters form an operator depends on the
  // category's type, which begin_query() knows.
  if (w.op.size() > 2)
    a.fail("--where '" + argument + "': " + w.op + " is not an operator (= < > <= >= <> ^)");
  if (!w.op.empty() && w.value.empty())
    a.fail("--where '" + argument + "': a value must follow " + w.op);
  if (w.op.empty() && !w.value.empty())
    a.fail("--where '" + argument + "': an operator must come before the value");
  if (w.value.size() > kFieldLength)
    a.fail("--where '" + argument + "': a value has at most 12 characters");
  return w;
}

}  // namespace

std::vector<Arguments::Option> query_options(Arguments& a, Query& q) {
  // Makes the handler for one end of the range; code refers to q.from or q.to, where the parsed
  // date goes.
  auto date = [&a](const char* name, int& code) {
    return [&a, name, &code](const std::string& v) {
      std::string why;
      const std::optional<int> d = date_argument(v, why);
      if (!d) a.fail(std::string(name) + " " + v + ": " + why);
      code = *d;
    };
  };
  return {
      {"--where", true,
       [&a, &q](const std::string& v) {
         // Tested before the entry is added, so a fifth criterion passes and a sixth is refused.
         if (q.where.size() == kMostCriteria) a.fail("--where: at most five criteria");
         q.where.push_back(split_where(a, v));
       }},
      {"--from", true, date("--from", q.from)},
      {"--to", true, date("--to", q.to)},
      {"--text", true,
       [&a, &q](const std::string& v) {
         if (q.texts.size() == kMostTexts) a.fail("--text: at most three texts");
         const std::optional<Text> t = system_text(v);
         if (!t) a.fail("--text " + v + ": a character ZARN cannot store");
         if (t->empty()) a.fail("--text: the text is empty");
         if (t->size() > kFieldLength) a.fail("--text " + v + ": a text has at most 12 characters");
         // Kept as typed, blanks and case included, unlike a --where value, which is trimmed and
         // put in capitals.
         q.texts.push_back(*t);
       }},
  };
}

void check_query(const Arguments& a, const Query& q) {
  // Equal dates pass as a range of one day; an end left at kNoDate leaves the range open.
  if (q.from != kNoDate && q.to != kNoDate && q.to < q.from)
    a.fail("FROM DATE cannot be greater than TO DATE");
}

void begin_query(Session& s, engine::RecordManager& rm, const Arguments& a, const Query& q) {
  HandoverBlock& b = s.block;
  // Conditions of an earlier search would otherwise stay in the entries this query does not fill.
  for (Text& c : b.state_conditions) c.clear();
  for (Text& m : b.match_texts) m.clear();
  for (std::size_t i = 0; i < q.where.size(); ++i) {
    const Query::Where& w = q.where[i];
    const std::string at = "--where '" + w.argument + "': ";
    const int n = thoughts::category_named(b, w.category);
    if (!n) a.fail(at + "category " + terminal_text(w.category) + " NOT FOUND");
    const int type = thoughts::def_type(b.category_table[n]);
    Text op, key;
    // For type F the operator and value are dropped, so the criterion is the same as for the
    // category alone.
    if (!w.op.empty() && type != 'F') {
      const std::optional<Text> normal = thoughts::normalize_operator(w.op, type);
      if (!normal) a.fail(at + w.op + " is not an operator (= < > <= >= <> ^)");
      op = *normal;
      Text value = w.value;
      if (type == 'B') {
        std::string why;
        const std::optional<int> d = date_argument(w.value, why);
        if (!d) a.fail(at + w.value + " " + why);
        // The date is written back from its code, so encode_value() gets one spelling however it
        // was typed.
        value = decode_date(*d);
      } else if (type == 'C') {
        char* end = nullptr;
        const std::string v(w.value);
        std::strtod(v.c_str(), &end);
        // strtod() serves as a check alone: ABC converts nothing and 12X leaves the X over, so
        // both are refused. The text itself is what gets encoded.
        if (end == v.c_str() || *end != '\0') a.fail(at + w.value + " is not a number");
      }
      key = thoughts::encode_value(rm, type, value);
    }
    // The block's conditions count from 1, the query's from 0; the match texts below do likewise.
    b.state_conditions[i + 1] = thoughts::make_criterion(b, n, op, key);
  }
  b.date_from = q.from;
  b.date_to = q.to;
  for (std::size_t i = 0; i < q.texts.size(); ++i) b.match_texts[i + 1] = q.texts[i];
  main::begin_search(s);
}

std::vector<Arguments::Option> choice_options(Arguments& a, Choice& c) {
  auto choose = [&a, &c](int letter) {
    return [&a, &c, letter](const std::string&) {
      // Repeating the same option is accepted; naming the other list fails.
      if (c.what && c.what != letter) a.fail("--collection and --current exclude each other");
      c.what = letter;
    };
  };
  std::vector<Arguments::Option> options = query_options(a, c.query);
  options.push_back({"--collection", false, choose('C')});
  options.push_back({"--current", false, choose('A')});
  return options;
}

void check_choice(const Arguments& a, Choice& c) {
  check_query(a, c.query);
  if (c.what && c.query.any())
    a.fail(std::string(c.what == 'C' ? "--collection" : "--current") +
           " and a query exclude each other");
  // Set after the exclusion test, which takes a nonzero what for a named list; a second call with
  // a query would therefore fail.
  if (!c.what) c.what = 'S';
}

}  // namespace zarn::app
