#include "main/main_menu.h"

#include <cstdio>

#include "engine/layouts.h"
#include "kernel/module.h"
#include "kernel/module_codes.h"
#include "main/categorize.h"
#include "main/new_thought.h"
#include "main/review.h"
#include "main/selection.h"
#include "main/thought_list_screen.h"
#include "main/zarnm.h"
#include "screen/coded_line.h"
#include "screen/forms.h"
#include "screen/help.h"
#include "screen/video.h"
#include "thoughts/thought_room.h"

namespace zarn::main {

int app_drive(std::string_view app_name) {
  if (byte_at(app_name, 2) != ':') return 0;
  int letter = byte_at(app_name, 1);
  if (letter >= 'a' && letter <= 'z') letter -= 32;
  return letter - 64;
}

namespace {

// A count right-aligned in 11 positions with thousands commas ("###,###,###").
Text grouped_count(std::uintmax_t n) {
  Text digits = std::to_string(n);
  Text grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped.size() < 11 ? Text(11 - grouped.size(), ' ') + grouped : grouped;
}

}  // namespace

Text free_space_text(std::uintmax_t bytes) {
  // Disks of today hold more than the format's nine digits: count them in megabytes then.
  if (bytes > 999'999'999u) return grouped_count(bytes / 1'000'000) + " MB available on this disk.";
  return grouped_count(bytes) + " bytes available on this disk.";
}

void refusal_tone(Zarnm& m) { m.session().sound().tone(400, 0.5); }

namespace {

// Where the key handling goes on.
enum class Next {
  WholeMenu,   // show the whole menu again
  Prompts,     // draw the prompt pair, then the conversing state
  Conversing,  // the conversing state without a prompt pair
  Wait,        // back to the waiting loop, nothing redrawn
};

void draw_line_at(Zarnm& m, const Text& line, int row) {
  m.scr.row = row;
  m.scr.col = 1;
  screen::draw_coded_line(m.scr, line);
}

void show_whole_menu(Zarnm& m) {
  HandoverBlock& b = m.block();
  screen::Screen& scr = m.scr;
  scr.screen_label = "    MENU";
  screen::draw_title_rows(scr);
  b.prompt_index = line::kLastPromptPair;
  screen::draw_form(scr, screen::form_name("MENU1-" + b.display_mode));
  if (auto bytes = screen::free_disk_space(m.session(), app_drive(b.app_name))) {
    scr.locate(1, 25);
    scr.set_color(4, 0);
    scr.print(free_space_text(*bytes) + "\r");
  }
}

// Below this many records left the whole menu warns that the application is filling up.
constexpr int kRecordsLeftWarning = 3000;

// On the whole menu: the application's file nears the records it can hold. The thoughts left are
// counted as the store of a new thought counts its room. A reorganization is advised when it would
// take the file out of this; otherwise another application.
void warn_when_nearly_full(Zarnm& m) {
  const auto saved = m.rm.call_state();
  m.rm.select_file(engine::layout::kThoughtFile);
  const int left = m.rm.records_left();
  const int thoughts = thoughts::thoughts_left(m.rm);
  const Text& name = m.block().app_name;
  Text message;
  if (left < kRecordsLeftWarning) {
    if (thoughts == 0) message = thoughts::full_application_message(m.block(), m.rm);
    else if (thoughts::records_left_after_reorganizing(m.block(), m.rm) >= kRecordsLeftWarning)
      message = name + " is nearly full (room for about" + number_text(thoughts) +
                "more thoughts): reorganize it";
    else
      message = name + " is nearly full: about" + number_text(thoughts) +
                "more thoughts; start another application";
  }
  m.rm.select_file(engine::layout::kThoughtFile);
  m.rm.release();
  m.rm.restore_call_state(saved);
  if (message.empty()) return;
  m.scr.locate(24, 1);
  m.scr.print(message);
  m.message_standing = true;
}

// A message left for the menu (a step that could not be stored, an application full), shown once.
void show_notice(Zarnm& m) {
  Session& s = m.session();
  if (s.notice_error.empty()) return;
  m.scr.error_line(s.notice_error);
  m.scr.locate(25, 1);
  m.scr.print(s.notice_detail);
  s.notice_error.clear();
  s.notice_detail.clear();
  m.message_standing = true;
}

void conversing(Zarnm& m) {
  screen::Screen& scr = m.scr;
  scr.help_context = "CONVERSING";
  scr.cursor_off();
  draw_line_at(m, m.block().message_lines[line::kConversing], 23);
  scr.cursor_off();
  scr.set_color(0, 7);
}

void prompt_pair(Zarnm& m) {
  HandoverBlock& b = m.block();
  const int i = b.prompt_index;
  if (i < 0 || i + 1 >= static_cast<int>(b.message_lines.size())) return;
  draw_line_at(m, b.message_lines[i], 24);
  draw_line_at(m, b.message_lines[i + 1], 25);
}

// The waiting loop: the running date and time on row 23, redrawn at every wake-up.
Text wait_for_key(Zarnm& m) {
  screen::Screen& scr = m.scr;
  for (;;) {
    const platform::DateTime t = m.session().pf.clock.now();
    char date[16], time[16];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.hour % 100, t.minute % 100,
                  t.second % 100);
    scr.locate(23, 10);
    scr.print(date);
    scr.locate(23, 60);
    scr.print(time);
    if (auto key = m.session().inkey(1000)) {
      scr.set_color(10, 0);
      return *key;
    }
  }
}

// A hand-over to ZARNO for the service of the function code now set, under its screen label.
[[noreturn]] void to_utility(Zarnm& m, const char* label) {
  m.scr.screen_label = label;
  screen::draw_title_rows(m.scr);
  hand_over(ModuleKind::O);
}

void run_function_key(Zarnm& m, int code) {
  switch (code) {
    case fn::kNewThought: new_thought(m); break;
    case fn::kStateOfMind: state_of_mind(m); break;
    case fn::kUpdateThought: update_thought(m); break;
    case fn::kSelection:
    case fn::kCollection: thought_list_screen(m); break;
    case fn::kCollect: collect(m); break;
    case fn::kCategorize: categorize(m); break;
    case fn::kPrinting: to_utility(m, "  PRINT");
    case fn::kApplicationSelection: to_utility(m, "APPLICATION");
    case fn::kHelp: screen::help(m.scr); break;
    default: break;
  }
}

// Alt-F7: ZARNG runs with nothing of this run kept, so the application state is saved first, as
// leaving the system does. Without a ZARNG to run the user is told so and stays in the menu.
void start_zarng(Zarnm& m) {
  if (m.session().settings.zarng_command.empty()) {
    m.scr.error_line(kZarngNotInstalled);
    return;
  }
  if (m.save_application_state) m.save_application_state(m.scr);
  m.scr.cursor_to_row1();
  start_program("ZARNG");
}

void run_alt_function_key(Zarnm& m, int code) {
  switch (code) {
    case fn::kDeleteThought: delete_thought(m); break;
    case fn::kImportExport: to_utility(m, "IM/EXPORT");
    case fn::kZarng: start_zarng(m); break;
    case fn::kPrinterEnvironment: to_utility(m, "ENVIRONMENT");
    case fn::kClose:
      m.scr.clear_screen();
      m.scr.locate(1, 1);
      m.scr.print("Closing application and returning to DOS...");
      hand_over(ModuleKind::O);
    case fn::kAltHelp: screen::help(m.scr); break;
    default: break;  // Ctrl-F10 and Alt with F1, F2, F4 and F5 run nothing
  }
}

Next handle_key(Zarnm& m, const Text& key) {
  HandoverBlock& b = m.block();
  if (key.size() == 1 || byte_at(key, 1) != 0) {
    const int c = byte_at(key, 1);
    if (c == 13 || c == 27) return Next::WholeMenu;
    b.prompt_index += line::kPromptPairStep;
    if (b.prompt_index > line::kLastPromptPair) b.prompt_index = line::kFirstPromptPair;
    return Next::Prompts;
  }
  const int scan = byte_at(key, 2);
  if (scan == platform::scan::kPgUp) {
    review_back(m);
    return Next::Prompts;
  }
  if (scan == platform::scan::kPgDn) {
    review_forward(m);
    return Next::Prompts;
  }
  const int code = scan - fn::kScanOffset;
  if (code < fn::kNewThought || code > fn::kAltHelp) {
    refusal_tone(m);
    return Next::Wait;
  }
  b.function_code = code;
  if (scan == platform::scan::kRight) {
    next_thought(m);
    return Next::Prompts;
  }
  if (scan == platform::scan::kLeft) {
    previous_thought(m);
    return Next::Prompts;
  }
  if (b.current_thought.empty() && (code == fn::kUpdateThought || code == fn::kCollect ||
                                    code == fn::kCategorize || code == fn::kDeleteThought)) {
    m.scr.error_line("NO CURRENT THOUGHT");
    return Next::Wait;
  }
  if (code <= fn::kLastFunctionKey) {
    run_function_key(m, code);
    return Next::Prompts;
  }
  if (code < fn::kAltKeyBase) {
    refusal_tone(m);
    return Next::Wait;
  }
  m.scr.help_context = "MENU2";
  run_alt_function_key(m, code);
  return Next::Conversing;
}

}  // namespace

void main_menu(Zarnm& m) {
  Next next = Next::WholeMenu;
  for (;;) {
    switch (next) {
      case Next::WholeMenu:
        show_whole_menu(m);
        conversing(m);
        warn_when_nearly_full(m);
        break;
      case Next::Prompts:
        if (!m.message_standing) prompt_pair(m);
        conversing(m);
        break;
      case Next::Conversing: conversing(m); break;
      case Next::Wait: break;
    }
    show_notice(m);
    const Text key = wait_for_key(m);
    m.message_standing = false;
    next = handle_key(m, key);
  }
}

}  // namespace zarn::main
