// What the modules do differently in the routines they share. Each module's record manager and
// screen are made with that module's row of one table (module_setting), so the shared code reads
// a setting and never asks which module is running.
#pragma once

#include "kernel/transfer.h"

namespace zarn {

// The record manager's variants.
struct RecordSetting {
  // What releasing a data file does to the descriptions of the objects stored in it.
  enum class Release {
    KeepRoots,                 // roots and heights stay known (roots never move)
    ForgetRoots,               // looked up again at their next use
    ForgetRootsAndNodeCaches,  // looked up again, and their node caches emptied
  };
  Release release = Release::ForgetRoots;
  bool delete_allowed = true;
  // A search for a key crosses only empty leaves (freshly built indexes have no others in its
  // way), else every leaf up to the key.
  bool search_crosses_empty_leaves_only = false;
  // "F" values: encoding one gives the empty value (else a fault); decoding one gives the empty
  // text (else a fault).
  bool encodes_filler = false;
  bool decodes_filler = true;
  // Validated dates are checked (through check_date) when they are encoded.
  bool checks_dates = true;
  // Growing a file is announced (on_extending, on_creating).
  bool announces_growth = false;
};

// The screen's variants.
struct ScreenSetting {
  // Field entry: what a value longer than its field does.
  enum class LongValue {
    WidensField,  // the field is edited at the value's length
    IsCut,        // the value is cut to the field's length before it is edited
    UsesWidth,    // the field is edited over its width (at least the value's length)
  };
  LongValue long_value = LongValue::WidensField;
  bool first_key_blanks = true;  // the first key typed blanks the field
  bool uppercase = true;         // letters are made capitals unless the field keeps case
  bool undo_on_leave = true;     // leaving a changed field first puts its value back
  bool underscore_fill = false;  // fields that ask for it are filled with "_"
  bool alt_f9_closes = false;    // Alt-F9 closes the application and ends the run
  // The title bar's second row is shaded on a colour display.
  bool shaded_title = false;
  // A date accepted by date entry is drawn again, bright.
  bool redraws_checked_date = false;
};

struct ModuleSetting {
  ModuleKind kind;
  const char* name;  // the program name the screens and messages use
  RecordSetting records;
  ScreenSetting screen;
};

// The row of a module.
const ModuleSetting& module_setting(ModuleKind k);

}  // namespace zarn
