#include "apps/utility_command_session.h"

namespace zarn::app {

namespace {

Settings utility_settings() {
  Settings settings;
  settings.text_encoding = text_encoding_setting();
  settings.sync = sync_setting();
  return settings;
}

}  // namespace

UtilityCommandSession::UtilityCommandSession(const std::optional<std::string>& app_name,
                                             platform::Printer* printer)
    : shell(read_environment(), utility_settings(), printer),
      s(shell.session()),
      // The shell commands do the utility module's work, with its variants.
      rm(s, module_setting(ModuleKind::O).records),
      scr(s, rm, module_setting(ModuleKind::O).screen),
      app(choose_app(s, app_name)) {}

}  // namespace zarn::app
