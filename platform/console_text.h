// Text that ZARN writes to the terminal outside its own screen: messages on stderr and stdout
// before the screen is taken over and after it is given back, and the lines of the command-line
// tools (`--check`, `--keys`). Such text carries names, paths and texts from files, the
// environment and the command line; a control byte among them would reach the terminal as a
// command (an escape sequence can retitle the window, move the cursor or change what is shown).
// Everything written there goes through escape_controls().
#pragma once

#include <string>
#include <string_view>

namespace zarn::platform {

// The bytes with every control byte shown as \xNN (two lower-case hex digits): the C0 controls,
// DEL, and the C1 controls whether raw or encoded as UTF-8. A byte that is not part of a valid
// UTF-8 sequence is shown the same way. Printable ASCII (the backslash included, so that a text
// escaped already, such as the checker's, is shown as it is) and valid UTF-8 are kept.
std::string escape_controls(std::string_view bytes);

// "zarn: ", the message escaped, and a new line: the form of every error message ZARN prints.
std::string error_message(std::string_view message);
// The error message on stderr.
void print_error(std::string_view message);

}  // namespace zarn::platform
