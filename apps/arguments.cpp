/*
 * Turns a subcommand's raw arguments into option calls, plain words and checked values. parse
 * walks the arguments once from left to right and runs each option's take as it meets it, so
 * options before a faulty one have already acted when fail throws. parse_options adds --help on
 * top and turns plain words away. The free functions check single values: an exchange file's name,
 * a date, a text.
 */
#include "apps/arguments.h"

#include <cctype>
#include <cstdio>
#include <ostream>

#include "apps/shell_session.h"
#include "base/dates.h"
#include "platform/host_text.h"

namespace zarn::app {

Arguments::Arguments(std::string command, std::vector<std::string> args)
    : command_(std::move(command)), args_(std::move(args)) {}

void Arguments::fail(const std::string& message) const {
  throw CommandError(kExitUsage, message + " (try " + command_ + " --help)");
}

std::vector<std::string> Arguments::parse(const std::vector<Option>& options) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args_.size(); ++i) {
    const std::string& a = args_[i];
    // A lone "-" is too short to be an option and ends up among the words, as does everything
    // after a bare "--", even what looks like an option.
    if (a.size() < 2 || a.compare(0, 2, "--") != 0 || a == "--") {
      if (a == "--") {
        words.insert(words.end(), args_.begin() + static_cast<long>(i) + 1, args_.end());
        break;
      }
      // Short names must match whole: with an option "-o", "-o FILE" works, while "-oFILE" and
      // "-o=FILE" are unknown options.
      if (a.size() > 1 && a[0] == '-') {
        const Option* shorter = nullptr;
        for (const Option& candidate : options)
          if (candidate.name == a) shorter = &candidate;
        if (!shorter) fail("unknown option " + a);
        if (!shorter->takes_value) {
          shorter->take({});
        } else {
          if (i + 1 >= args_.size()) fail(a + " needs a value");
          shorter->take(args_[++i]);
        }
        continue;
      }
      words.push_back(a);
      continue;
    }
    // Only the first "=" splits: "--app=A=B" has eq 5, name "--app" and value "A=B", and "--app="
    // gives an empty value.
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const Option* o = nullptr;
    for (const Option& candidate : options)
      if (candidate.name == name) o = &candidate;
    if (!o) fail("unknown option " + name);
    if (!o->takes_value) {
      if (eq != std::string::npos) fail(name + " takes no value");
      o->take({});
      continue;
    }
    if (eq != std::string::npos) {
      o->take(a.substr(eq + 1));
    } else {
      if (i + 1 >= args_.size()) fail(name + " needs a value");
      // The next argument is the value whatever it looks like; advancing i keeps it from being
      // read again as an option.
      o->take(args_[++i]);
    }
  }
  return words;
}

bool Arguments::parse_options(std::vector<Option> options, const char* help, std::ostream& out) {
  bool asked = false;
  options.push_back({"--help", false, [&](const std::string&) { asked = true; }});
  const std::vector<std::string> words = parse(options);
  // Words are refused before the help is written, so "--help extra" fails and prints no help.
  if (!words.empty()) fail("unexpected argument " + words.front());
  if (asked) out << help;
  return asked;
}

void check_exchange_file(const Arguments& a, const std::string& file) {
  std::string tail = file.size() >= 4 ? file.substr(file.size() - 4) : file;
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (tail == ".T22")
    a.fail(file + ": SEQUENTIAL DOS FILES ONLY! (a .T22 file is an application's data file)");
}

namespace {

// The digits of t, as a number; nothing when t is empty or holds anything else.
std::optional<int> digits(std::string_view t, std::size_t most) {
  // The length limit, at most 4 in the calls below, also keeps v from overflowing.
  if (t.empty() || t.size() > most) return std::nullopt;
  int v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

// The caller must pass why empty: after the range checks, a non-empty why is what marks a failure.
std::optional<int> date_argument(std::string_view text, std::string& why) {
  std::optional<int> year, month, day;
  // Any slash selects the MM/DD/YYYY form. In "3/7/1999" the slashes are at 1 and 3, leaving four
  // characters for the year; "1999-03-07" has its hyphens at 4 and 7.
  const std::size_t s1 = text.find('/'), d1 = text.find('-');
  if (s1 != std::string_view::npos) {
    const std::size_t s2 = text.find('/', s1 + 1);
    if (s2 != std::string_view::npos) {
      month = digits(text.substr(0, s1), 2);
      day = digits(text.substr(s1 + 1, s2 - s1 - 1), 2);
      year = text.size() - s2 - 1 == 4 ? digits(text.substr(s2 + 1), 4) : std::nullopt;
    }
  } else if (d1 == 4) {
    const std::size_t d2 = text.find('-', d1 + 1);
    if (d2 != std::string_view::npos) {
      year = digits(text.substr(0, 4), 4);
      month = d2 - d1 - 1 == 2 ? digits(text.substr(d1 + 1, 2), 2) : std::nullopt;
      day = text.size() - d2 - 1 == 2 ? digits(text.substr(d2 + 1), 2) : std::nullopt;
    }
  }
  if (!year || !month || !day) {
    why = "is not a date: write MM/DD/YYYY or YYYY-MM-DD";
    return std::nullopt;
  }
  if (*month < 1 || *month > 12) why = "INVALID MONTH";
  else if (*day < 1 || *day > 31) why = "INVALID DAY";
  else if (*year < 1862 || *year > 2035) why = "INVALID YEAR (years 1862 to 2035)";
  if (!why.empty()) return std::nullopt;
  return date_code(*year, *month, *day);
}

std::optional<Text> system_text(std::string_view argument) {
  platform::EncodingSniffer sniff;
  sniff.feed(argument);
  platform::DecodedLine line = platform::decode_line(argument, sniff.encoding());
  if (!line.replaced.empty()) return std::nullopt;
  return line.text;
}

}  // namespace zarn::app
