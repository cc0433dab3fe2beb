#include "platform/keyboard.h"

namespace zarn::platform {

void ScriptKeyboard::type(std::string_view s) {
  for (char c : s) push(Text(1, c));
}

void ScriptKeyboard::ctrl(Text report) {
  push_modifiers({.known = true, .ctrl = true});
  push(std::move(report));
  push_modifiers({});
}

void ScriptKeyboard::alt(int scan_code) {
  push_modifiers({.known = true, .alt = true});
  key(scan_code);
  push_modifiers({});
}

std::optional<Text> ScriptKeyboard::next(bool blocking) {
  while (!script_.empty()) {
    if (auto* c = std::get_if<Check>(&script_.front())) {
      const Check check = std::move(*c);
      script_.pop_front();
      check();
      continue;
    }
    if (auto* m = std::get_if<Modifiers>(&script_.front())) {
      mods_ = *m;
      script_.pop_front();
      continue;
    }
    if (auto* e = std::get_if<EndSignal>(&script_.front())) {
      if (!blocking) return std::nullopt;
      const int sig = e->signal;
      script_.pop_front();
      throw EndRequested(sig);
    }
    Text report = std::get<Text>(script_.front());
    script_.pop_front();
    if (report.empty()) return std::nullopt;  // a pause: this poll or wait finds no key
    return report;
  }
  // A loop that only polls would spin forever on a finished script; end the test instead.
  if (blocking || ++empty_polls_ > kMaxEmptyPolls) throw ScriptExhausted();
  return std::nullopt;
}

std::optional<Text> ScriptKeyboard::poll() { return next(false); }

std::optional<Text> ScriptKeyboard::wait(int /*timeout_ms*/) { return next(true); }

}  // namespace zarn::platform
