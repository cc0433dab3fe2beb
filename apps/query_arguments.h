// A selection query on the command line, as `zarn find` and `zarn export` take it: what the
// STATEofMIND form takes, filling the same conditions the same way. `--where 'CATEGORY OP VALUE'`
// up to five times (a category by its name or first letters, the form's operators, or the
// category alone), `--from DATE`, `--to DATE`, `--text TEXT` up to three times (case counts).
#pragma once

#include <string>
#include <vector>

#include "apps/arguments.h"
#include "base/dates.h"
#include "engine/record_manager.h"
#include "kernel/session.h"

namespace zarn::app {

struct Query {
  struct Where {
    std::string argument;  // as given, for messages
    Text category, op, value;
  };
  std::vector<Where> where;
  int from = kNoDate, to = kNoDate;
  std::vector<Text> texts;

  // True when the query asks for anything at all.
  bool any() const { return !where.empty() || from != kNoDate || to != kNoDate || !texts.empty(); }
};

// The options that fill q, each checked as it is taken.
std::vector<Arguments::Option> query_options(Arguments& a, Query& q);

// The checks across options, once they are all taken.
void check_query(const Arguments& a, const Query& q);

// Which thoughts a command works on (zarn export, zarn print): --collection, --current or a query,
// every thought when none is given.
struct Choice {
  int what = 0;  // 'C' the collection, 'A' the current thought, 'S' the query's (check_choice)
  Query query;
};

// The help lines of --app and of the choice, as commands that take them list them (a string
// literal, so that it joins the help text around it).
#define ZARN_CHOICE_HELP                                                                    \
  "  --app NAME        the application as the application menu shows it (B:BOOKS or\n"      \
  "                    BOOKS); default the current application\n"                           \
  "  --collection      the collection, in its order\n"                                      \
  "  --current         the current thought\n"                                               \
  "  QUERY             the thoughts IDEAprobe finds, as zarn find takes them:\n"            \
  "                    --where 'CATEGORY OP VALUE' (up to five), --from DATE, --to DATE,\n" \
  "                    --text TEXT (up to three); zarn find --help tells more\n"

// The options --collection and --current and those of the query.
std::vector<Arguments::Option> choice_options(Arguments& a, Choice& c);

// The checks across them, once they are all taken; c.what is then 'S' unless a list was named.
void check_choice(const Arguments& a, Choice& c);

// The query into the block as the form leaves its conditions, and a new search begun on them; a
// category or value the application does not know is a usage error naming the argument.
void begin_query(Session& s, engine::RecordManager& rm, const Arguments& a, const Query& q);

}  // namespace zarn::app
