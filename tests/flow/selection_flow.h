// ZARNM flows of the IDEAprobe selection and the thought list screens: thoughts made through the
// menu with their dates and categorizations, the STATEofMIND form and list screens driven by keys,
// and what the lists, the screen and the scan state hold afterwards. The message lines of the form
// and the list screens are short texts that say which they are.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tests/flow/zarnm_flow.h"
#include "thoughts/thought_lists.h"

namespace zarn::test {

struct SelectionFlow : ZarnmFlow {
  // A categorization typed for a new thought: the category, its content type letter (typed only
  // the first time the fixture uses the category), the value.
  struct Cat {
    std::string name, type, value;
  };

  SelectionFlow() {
    for (int i : {1, 5, 6, 7}) b.message_lines[i] = "MSG " + std::to_string(i);
    for (int i = 41; i <= 60; ++i) b.message_lines[i] = "FORM " + std::to_string(i);
    for (int i = 81; i <= 94; ++i) b.message_lines[i] = "HEAD " + std::to_string(i);
  }

  // Stores a thought dated `date` through the menu (F1 and categorizing) and returns its record.
  int add(int date, std::vector<Text> lines, const std::vector<Cat>& cats = {}) {
    b.today = date;
    b.today_key = int_hi_text(date);
    new_thought(std::move(lines));
    for (const Cat& c : cats) {
      type(c.name + "\r");
      if (known_.insert(c.name).second) type(c.type);
      type(c.value + "\r");
    }
    esc();
    if (!cats.empty()) type("Y");
    run();
    b.today = kToday;
    return thought_number();
  }
  int add(int date, const Text& line, const std::vector<Cat>& cats = {}) {
    return add(date, std::vector<Text>{line}, cats);
  }

  // The user waits while a search runs: the scan's looks at the keyboard find no key.
  void idle() {
    for (int i = 0; i < 400; ++i) keys.pause();
  }

  // Esc on the form, and the user waits while the list fills.
  void finish() {
    esc();
    idle();
  }
  // F2, the typed keys for the form, and finish.
  void search(std::string_view typed) {
    f(2);
    type(typed);
    finish();
  }

  // The thoughts of the IDEAprobe selection, active or parked, in list order (0 for a tombstone).
  std::vector<int> selection() const {
    const Text& l = b.prior_list == thoughts::kMarker ? b.collected : b.prior_list;
    std::vector<int> out;
    for (std::size_t i = 0; i + 1 < l.size(); i += 2)
      out.push_back(int_at(l, static_cast<int>(i) + 1));
    return out;
  }

  // The text of that length on screen row r where it stands when centred on column 41.
  Text centred(int r, const Text& t) const {
    return screen_text(r, 41 - static_cast<int>(t.size()) / 2, static_cast<int>(t.size()));
  }

  // Writes over byte 1 of a thought record, so that reading it as a thought is system error 6050:
  // a scan that examines it ends the module.
  void spoil(int r) { es.poke(es.main_file(), r, 1, Text(1, '\x49')); }

 private:
  std::set<std::string> known_;
};

}  // namespace zarn::test
