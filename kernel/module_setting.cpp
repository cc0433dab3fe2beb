/*
 * Keeps one constant row of settings per module and finds it by using the module kind as the array
 * index, so a row's position must equal its kind's numeric value.
 */
#include "kernel/module_setting.h"

#include <array>

namespace zarn {

namespace {

using Release = RecordSetting::Release;
using LongValue = ScreenSetting::LongValue;

// One row a module, in the order of ModuleKind; what a row leaves out is the default.
constexpr std::array<ModuleSetting, 4> kModules{{
    {ModuleKind::Launcher, "ZARN", {}, {}},
    {ModuleKind::M,
     "ZARNM",
     {.release = Release::KeepRoots, .decodes_filler = false},
     {.shaded_title = true, .redraws_checked_date = true}},
    {ModuleKind::O,
     "ZARNO",
     {.delete_allowed = false, .announces_growth = true},
     {.long_value = LongValue::IsCut, .alt_f9_closes = true}},
    {ModuleKind::R,
     "ZARNR",
     {.release = Release::ForgetRootsAndNodeCaches,
      .search_crosses_empty_leaves_only = true,
      .encodes_filler = true,
      .checks_dates = false},
     {.long_value = LongValue::UsesWidth,
      .first_key_blanks = false,
      .uppercase = false,
      .undo_on_leave = false,
      .underscore_fill = true}},
}};

// Checked while compiling: with the O and R rows swapped, index 2 would hold kind 3 and the build
// would stop.
constexpr bool in_order() {
  for (std::size_t i = 0; i < kModules.size(); ++i)
    if (static_cast<std::size_t>(kModules[i].kind) != i) return false;
  return true;
}
static_assert(in_order());

}  // namespace

// The reference stays valid for the whole run; a kind without a row makes at() throw
// std::out_of_range.
const ModuleSetting& module_setting(ModuleKind k) {
  return kModules.at(static_cast<std::size_t>(k));
}

const char* module_name(ModuleKind k) { return module_setting(k).name; }

}  // namespace zarn
