#include "kernel/module_setting.h"

#include <array>

namespace zarn {

namespace {

using Release = RecordSetting::Release;
using LongValue = ScreenSetting::LongValue;

constexpr RecordSetting launcher_records() { return {}; }

constexpr RecordSetting zarnm_records() {
  RecordSetting r;
  r.release = Release::KeepRoots;
  r.decodes_filler = false;
  return r;
}

constexpr RecordSetting zarno_records() {
  RecordSetting r;
  r.delete_allowed = false;
  r.announces_growth = true;
  return r;
}

constexpr RecordSetting zarnr_records() {
  RecordSetting r;
  r.release = Release::ForgetRootsAndNodeCaches;
  r.search_crosses_empty_leaves_only = true;
  r.encodes_filler = true;
  r.checks_dates = false;
  return r;
}

constexpr ScreenSetting launcher_screen() { return {}; }

constexpr ScreenSetting zarnm_screen() {
  ScreenSetting s;
  s.shaded_title = true;
  s.redraws_checked_date = true;
  return s;
}

constexpr ScreenSetting zarno_screen() {
  ScreenSetting s;
  s.long_value = LongValue::IsCut;
  s.alt_f9_closes = true;
  return s;
}

constexpr ScreenSetting zarnr_screen() {
  ScreenSetting s;
  s.long_value = LongValue::UsesWidth;
  s.first_key_blanks = false;
  s.uppercase = false;
  s.undo_on_leave = false;
  s.underscore_fill = true;
  return s;
}

// In the order of ModuleKind.
constexpr std::array<ModuleSetting, 4> kModules{{
    {ModuleKind::Launcher, "ZARN", launcher_records(), launcher_screen()},
    {ModuleKind::M, "ZARNM", zarnm_records(), zarnm_screen()},
    {ModuleKind::O, "ZARNO", zarno_records(), zarno_screen()},
    {ModuleKind::R, "ZARNR", zarnr_records(), zarnr_screen()},
}};

static_assert(kModules[static_cast<std::size_t>(ModuleKind::Launcher)].kind == ModuleKind::Launcher);
static_assert(kModules[static_cast<std::size_t>(ModuleKind::M)].kind == ModuleKind::M);
static_assert(kModules[static_cast<std::size_t>(ModuleKind::O)].kind == ModuleKind::O);
static_assert(kModules[static_cast<std::size_t>(ModuleKind::R)].kind == ModuleKind::R);

}  // namespace

const ModuleSetting& module_setting(ModuleKind k) { return kModules.at(static_cast<std::size_t>(k)); }

const char* module_name(ModuleKind k) { return module_setting(k).name; }

}  // namespace zarn
