#include "apps/utility_command_session.h"

namespace zarn::app {

namespace {

Settings utility_settings() {
  Settings settings;
  settings.text_encoding = text_encoding_setting();
  settings.sync = sync_setting();
  return settings;
}

// The screen's routines behave as in the utility module.
Session& as_utility(Session& s) {
  s.module = ModuleKind::O;
  return s;
}

}  // namespace

UtilityCommandSession::UtilityCommandSession(const std::optional<std::string>& app_name)
    : shell(read_environment(), utility_settings()),
      s(as_utility(shell.session())),
      rm(s),
      scr(s, rm),
      app(choose_app(s, app_name)) {}

}  // namespace zarn::app
