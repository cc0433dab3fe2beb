#include "apps/find_command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "apps/arguments.h"
#include "apps/shell_session.h"
#include "engine/value_coding.h"
#include "kernel/dates.h"
#include "main/categories.h"
#include "main/criteria.h"
#include "main/next_match.h"
#include "main/review.h"
#include "main/selection.h"
#include "main/thought_lists.h"
#include "main/thought_text.h"
#include "screen/coded_line.h"

namespace zarn::app {

const char kFindHelp[] =
    "Usage: zarn find [--app NAME] [--where 'CATEGORY OP VALUE']... [--from DATE] [--to DATE]\n"
    "                 [--text TEXT]... [--json]\n"
    "The thoughts IDEAprobe finds, as the STATEofMIND form would find them, one line each:\n"
    "the date, the title and the first line of the text, separated by tabs.\n"
    "\n"
    "  --app NAME     the application as the application menu shows it (B:BOOKS or BOOKS);\n"
    "                 default the current application\n"
    "  --where 'CATEGORY OP VALUE'\n"
    "                 a criterion, up to five: a category by its name or first letters, then\n"
    "                 one of = < > <= >= <> ^ (begins with; >= for a category that is not\n"
    "                 alpha-numeric) and a value of up to 12 characters; the category alone\n"
    "                 finds the thoughts that have it. Numbers and dates compare by value\n"
    "  --from DATE    only thoughts dated on or after DATE (MM/DD/YYYY or YYYY-MM-DD)\n"
    "  --to DATE      only thoughts dated on or before DATE\n"
    "  --text TEXT    a text of up to 12 characters the thought holds, up to three (any one\n"
    "                 found is enough; case counts)\n"
    "  --json         a JSON array instead: per thought its record number, date (YYYY-MM-DD\n"
    "                 or null), title, categorizations with typed values and text lines\n"
    "  --help         show this help\n"
    "\n"
    "Exit status: 0 when thoughts were found, 1 when none, 2 for bad arguments, 3 when the\n"
    "application cannot be read (or another ZARN runs on ZARN_HOME).\n";

namespace {

using namespace engine::layout;

constexpr int kMostCriteria = 5, kMostTexts = 3, kFieldLength = 12;

struct Where {
  std::string argument;  // as given, for messages
  Text category, op, value;
};

Text upper(Text t) {
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return t;
}

bool operator_char(char c) { return c == '<' || c == '>' || c == '=' || c == '^' || c == '*'; }

// 'CATEGORY OP VALUE' taken apart: the operator is the run of operator characters after the
// category name; what follows is the value.
Where split_where(const Arguments& a, const std::string& argument) {
  const std::optional<Text> text = system_text(argument);
  if (!text) a.fail("--where '" + argument + "': a character ZARN cannot store");
  Where w;
  w.argument = argument;
  std::size_t i = 0;
  while (i < text->size() && !operator_char((*text)[i])) ++i;
  w.category = upper(trimmed(text->substr(0, i)));
  while (!w.category.empty() && w.category.front() == ' ') w.category.erase(0, 1);
  std::size_t j = i;
  while (j < text->size() && operator_char((*text)[j])) ++j;
  w.op = text->substr(i, j - i);
  w.value = upper(trimmed(text->substr(j)));
  while (!w.value.empty() && w.value.front() == ' ') w.value.erase(0, 1);
  if (w.category.empty()) a.fail("--where '" + argument + "': no category before the operator");
  if (w.category.size() > kFieldLength) a.fail("--where '" + argument + "': a category name has at most 12 characters");
  if (w.op.size() > 2) a.fail("--where '" + argument + "': " + w.op + " is not an operator (= < > <= >= <> ^)");
  if (!w.op.empty() && w.value.empty()) a.fail("--where '" + argument + "': a value must follow " + w.op);
  if (w.op.empty() && !w.value.empty()) a.fail("--where '" + argument + "': an operator must come before the value");
  if (w.value.size() > kFieldLength) a.fail("--where '" + argument + "': a value has at most 12 characters");
  return w;
}

struct Query {
  std::optional<std::string> app;
  std::vector<Where> where;
  int from = kNoDate, to = kNoDate;
  std::vector<Text> texts;
  bool json = false;
  bool help = false;
};

Query parse_query(Arguments& a, std::ostream& out) {
  Query q;
  auto date = [&](const char* name, int& code) {
    return [&a, name, &code](const std::string& v) {
      std::string why;
      const std::optional<int> d = date_argument(v, why);
      if (!d) a.fail(std::string(name) + " " + v + ": " + why);
      code = *d;
    };
  };
  q.help = a.parse_options({
      {"--app", true, [&](const std::string& v) { q.app = v; }},
      {"--where", true,
       [&](const std::string& v) {
         if (q.where.size() == kMostCriteria) a.fail("--where: at most five criteria");
         q.where.push_back(split_where(a, v));
       }},
      {"--from", true, date("--from", q.from)},
      {"--to", true, date("--to", q.to)},
      {"--text", true,
       [&](const std::string& v) {
         if (q.texts.size() == kMostTexts) a.fail("--text: at most three texts");
         const std::optional<Text> t = system_text(v);
         if (!t) a.fail("--text " + v + ": a character ZARN cannot store");
         if (t->empty()) a.fail("--text: the text is empty");
         if (t->size() > kFieldLength) a.fail("--text " + v + ": a text has at most 12 characters");
         q.texts.push_back(*t);
       }},
      {"--json", false, [&](const std::string&) { q.json = true; }},
  }, kFindHelp, out);
  if (q.from != kNoDate && q.to != kNoDate && q.to < q.from) a.fail("FROM DATE cannot be greater than TO DATE");
  return q;
}

// The criteria into the block, as the form leaves them; a category or value the application does
// not know is a usage error naming the argument.
void fill_conditions(Session& s, engine::RecordManager& rm, const Arguments& a, const Query& q) {
  HandoverBlock& b = s.block;
  for (std::size_t i = 0; i < b.state_conditions.size(); ++i) b.state_conditions[i].clear();
  for (std::size_t i = 0; i < b.match_texts.size(); ++i) b.match_texts[i].clear();
  for (std::size_t i = 0; i < q.where.size(); ++i) {
    const Where& w = q.where[i];
    const std::string at = "--where '" + w.argument + "': ";
    const int n = main::category_named(b, w.category);
    if (!n) a.fail(at + "category " + terminal_text(w.category) + " NOT FOUND");
    const int type = main::def_type(b.category_table[static_cast<std::size_t>(n)]);
    Text op, key;
    if (!w.op.empty() && type != 'F') {
      const std::optional<Text> normal = main::normalize_operator(w.op, type);
      if (!normal) a.fail(at + w.op + " is not an operator (= < > <= >= <> ^)");
      op = *normal;
      Text value = w.value;
      if (type == 'B') {
        std::string why;
        const std::optional<int> d = date_argument(w.value, why);
        if (!d) a.fail(at + w.value + " " + why);
        value = decode_date(*d);
      } else if (type == 'C') {
        char* end = nullptr;
        const std::string v(w.value);
        std::strtod(v.c_str(), &end);
        if (end == v.c_str() || *end != '\0') a.fail(at + w.value + " is not a number");
      }
      key = main::encode_value(rm, type, value);
    }
    b.state_conditions[i + 1] = main::make_criterion(b, n, op, key);
  }
  b.date_from = q.from;
  b.date_to = q.to;
  for (std::size_t i = 0; i < q.texts.size(); ++i) b.match_texts[i + 1] = q.texts[i];
}

// ---- output ----

void json_string(std::ostream& out, std::string_view system) {
  const std::string u = terminal_text(system);
  out << '"';
  for (unsigned char c : u) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (c < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      out << hex;
    } else {
      out << c;
    }
  }
  out << '"';
}

std::vector<Text> text_lines(engine::RecordManager& rm, const Text& thought) {
  std::vector<Text> lines;
  main::for_each_line(rm, thought, [&](std::string_view line) {
    lines.push_back(screen::coded_line_characters(line));
    return true;
  });
  return lines;
}

Text first_line(engine::RecordManager& rm, const Text& thought) {
  Text first;
  main::for_each_line(rm, thought, [&](std::string_view line) {
    first = screen::coded_line_characters(line);
    return false;
  });
  return first;
}

void json_value(std::ostream& out, engine::RecordManager& rm, int type, std::string_view key) {
  if (type == 'C') {
    const double d = engine::decode_number(key);
    if (!std::isfinite(d)) {
      out << "null";
      return;
    }
    char num[40];
    std::snprintf(num, sizeof num, "%.15g", d);
    out << num;
  } else if (type == 'B') {
    const int code = int_hi_at(key, 1);
    const std::string iso = iso_date(code);
    if (iso.empty()) out << "null";
    else out << '"' << iso << '"';
  } else {
    json_string(out, trimmed(main::decode_value(rm, type, key)));
  }
}

const char* type_name(int type) {
  switch (type) {
    case 'B': return "date";
    case 'C': return "number";
    case 'D': return "text";
    default: return "none";
  }
}

void print_json(std::ostream& out, Session& s, engine::RecordManager& rm, int r, const Text& thought) {
  const HandoverBlock& b = s.block;
  const ThoughtRecord rec = ThoughtRecord::parse(thought);
  out << "{\"record\": " << r << ", \"date\": ";
  const std::string iso = iso_date(rec.date);
  if (iso.empty()) out << "null";
  else out << '"' << iso << '"';
  out << ", \"title\": ";
  json_string(out, main::thought_title(b, rm, thought));
  out << ", \"categorizations\": [";
  bool first = true;
  for (const CategorizationSlot& slot : rec.slots) {
    if (slot.category == 0) break;
    const Text& d = b.category_table[static_cast<std::size_t>(slot.category)];
    if (d.empty()) continue;
    const int type = main::def_type(d);
    out << (first ? "" : ", ") << "{\"category\": ";
    first = false;
    json_string(out, trimmed(main::def_name(d)));
    out << ", \"type\": \"" << type_name(type) << "\"";
    if (main::value_width(type) > 0) {
      out << ", \"value\": ";
      json_value(out, rm, type, mid(slot.value, 1, main::value_width(type)));
    }
    out << "}";
  }
  out << "], \"text\": [";
  first = true;
  for (const Text& line : text_lines(rm, thought)) {
    out << (first ? "" : ", ");
    first = false;
    json_string(out, line);
  }
  out << "]}";
}

}  // namespace

int run_find_command(const std::vector<std::string>& args, std::ostream& out) {
  Arguments a("zarn find", args);
  const Query q = parse_query(a, out);
  if (q.help) return kExitOk;
  ShellSession shell(read_environment());
  Session& s = shell.session();
  engine::RecordManager rm(s);
  const ChosenApp app = choose_app(s, q.app);
  open_for_reading(s, rm, app);
  fill_conditions(s, rm, a, q);

  main::begin_search(s);
  main::list_switch(s, "I");
  int found = 0;
  if (q.json) out << "[";
  while (main::next_match(s, rm) == main::kMatchFound) {
    const int r = int_at(s.block.collected, s.block.collected_pos);
    rm.select_file(kThoughtFile);
    rm.read_record(r);
    const Text thought = rm.rec_image;
    if (q.json) {
      out << (found ? ",\n " : "\n ");
      print_json(out, s, rm, r, thought);
    } else {
      const ThoughtRecord rec = ThoughtRecord::parse(thought);
      out << terminal_text(decode_date(rec.date)) << '\t' << terminal_text(main::thought_title(s.block, rm, thought))
          << '\t' << terminal_text(first_line(rm, thought)) << '\n';
    }
    ++found;
  }
  if (q.json) out << (found ? "\n]\n" : "]\n");
  rm.release();
  return found ? kExitOk : kExitNone;
}

}  // namespace zarn::app
