// The arguments of a subcommand: options with and without values ("--app NAME" or "--app=NAME"),
// dates as the screens take them (MM/DD/YYYY) and in ISO form (YYYY-MM-DD), and texts typed in
// the terminal's UTF-8 brought to the system's characters. Every fault is a CommandError with the
// usage status that names the argument.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace zarn::app {

class Arguments {
 public:
  // The arguments after the subcommand's name; `command` names it in messages ("zarn find").
  Arguments(std::string command, std::vector<std::string> args);

  // What one option does: a flag is called with nothing, an option with a value with its value.
  struct Option {
    std::string name;  // "--app", or a short name such as "-o" (its value then follows it)
    bool takes_value = false;
    std::function<void(const std::string& value)> take;
  };
  // Goes through the arguments, calling each option's take; "--help" is taken by the caller's
  // help. Returns the words that are no option, in order.
  std::vector<std::string> parse(const std::vector<Option>& options);

  // The same for a subcommand that takes options only: another word is an error, and "--help"
  // writes `help` to out. True when help was asked for (the command then does nothing else).
  bool parse_options(std::vector<Option> options, const char* help, std::ostream& out);

  [[noreturn]] void fail(const std::string& message) const;
  const std::string& command() const { return command_; }

 private:
  std::string command_;
  std::vector<std::string> args_;
};

// Refuses (as a usage error) an exchange file named as an application's data file (.T22): import
// would read, and export overwrite, a record file.
void check_exchange_file(const Arguments& a, const std::string& file);

// The date code of a date argument (MM/DD/YYYY, the month and day also with one digit, or
// YYYY-MM-DD), checked as the screens check a date: month 1-12, day 1-31, year 1862-2035.
// Nothing when it is none; `why` then says what is wrong.
std::optional<int> date_argument(std::string_view text, std::string& why);

// An argument in the system's characters: UTF-8 turned into code page 437 (other bytes kept as
// they are). Nothing when a character has no code page 437 form.
std::optional<Text> system_text(std::string_view argument);

}  // namespace zarn::app
