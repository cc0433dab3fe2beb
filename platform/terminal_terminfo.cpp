#include "platform/terminal_terminfo.h"

#include <curses.h>
#include <term.h>

#include <cctype>
#include <string_view>

namespace zarn::platform::terminfo {

namespace {

// A string as it goes to the terminal: without its padding marks ($<5>, $<50*>, $<100/>), the
// delays a hardware terminal on a slow line needed. A terminal emulator needs none (tmux drops
// them alike), and the library's padding routine would send NUL bytes in their place whenever
// flow control is off, as it is while ZARN runs.
std::string without_padding(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "$<") == 0) {
      std::size_t j = i + 2;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      while (j < s.size() && (s[j] == '*' || s[j] == '/')) ++j;
      if (j > i + 2 && j < s.size() && s[j] == '>') {
        i = j;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

const char* raw_cap(const char* name) {
  char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

}  // namespace

std::string setup(int fd) {
  int err = 0;
  // With an err pointer given, setupterm reports a failure there instead of printing a message and
  // exiting.
  if (setupterm(nullptr, fd, &err) == OK) return {};
  if (err == 0) return "its terminfo entry was not found";
  if (err == 1) return "it is a hardcopy terminal";
  return "the terminfo database was not found";
}

void release() {
  if (cur_term != nullptr) del_curterm(cur_term);
  cur_term = nullptr;
}

std::string string_cap(const char* name) {
  const char* s = raw_cap(name);
  return s ? without_padding(s) : std::string();
}

std::string data_cap(const char* name) {
  const char* s = raw_cap(name);
  return s ? std::string(s) : std::string();
}

std::string param_cap(const char* name, int a, int b) {
  const char* cap = raw_cap(name);
  if (cap == nullptr) return {};
  char* s = tiparm(cap, a, b);
  return s ? without_padding(s) : std::string();
}

int number_cap(const char* name) {
  int n = tigetnum(name);
  return n < 0 ? -1 : n;
}

bool flag_cap(const char* name) { return tigetflag(name) > 0; }

}  // namespace zarn::platform::terminfo
