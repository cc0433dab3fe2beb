/*
 * Wraps the terminfo lookups, which work on the library's global cur_term: setup() must succeed
 * before a capability is asked for, and none may be asked for after release().
 */
#include "platform/terminal_terminfo.h"

#include <curses.h>
#include <term.h>

namespace zarn::platform::terminfo {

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
  char* s = tigetstr(name);
  // Null means the capability is absent, -1 that the name is no string capability.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

std::string param_cap(const char* name, int a, int b) {
  std::string cap = string_cap(name);
  if (cap.empty()) return {};
  char* s = tiparm(cap.c_str(), a, b);
  return s ? std::string(s) : std::string();
}

int number_cap(const char* name) {
  int n = tigetnum(name);
  return n < 0 ? -1 : n;
}

bool flag_cap(const char* name) { return tigetflag(name) > 0; }

}  // namespace zarn::platform::terminfo
