/*
 * Lets the user edit the search conditions on a form and starts a new search with them.
 * StateOfMind::run is a small state machine: a field method reads one field, writes what was
 * accepted straight into the block and returns the Place to go to next, until Finish or Leave ends
 * the loop. Finish has begin_search close up the conditions and reset the scan, then hands over to
 * the thought list screen, which pulls in the matches. Leave puts back the conditions the form
 * found in the block and sets the edited ones aside in edited_conditions.
 */
#include "main/selection.h"

#include <algorithm>
#include <utility>

#include "base/dates.h"
#include "kernel/module_codes.h"
#include "main/categories.h"
#include "main/conditions_summary.h"
#include "main/thought_list_screen.h"
#include "main/zarnm.h"
#include "screen/coded_line.h"
#include "screen/date_entry.h"
#include "screen/field_entry.h"
#include "screen/forms.h"
#include "screen/video.h"
#include "thoughts/criteria.h"
#include "thoughts/thought_lists.h"

namespace zarn::main {

namespace {

namespace layout = engine::layout;

constexpr int kNameCol = 35, kNameLength = 12;
constexpr int kOperatorCol = 52, kOperatorLength = 2;
constexpr int kValueCol = 59, kValueLength = 12;
constexpr int kDateRow = 17, kFromCol = 36, kToCol = 60, kDateLength = 10;
constexpr int kTextRow = 21, kTextLength = 12;
constexpr int kTextCols[] = {29, 47, 65};
constexpr int kCriteria = 5;

// Criteria count from 1 and stand on every second row: criterion 3 is on row 5 + 2 * 2 = 9.
int criterion_row(int i) { return 5 + 2 * (i - 1); }

// Only the first character is tested; the whole entry then goes to pick_list, so letters typed
// after the key reach it too.
bool leading_list_key(const Text& t) { return byte_at(t, 1) == '/' || byte_at(t, 1) == '?'; }

// Where the form goes on.
struct Place {
  // Finish and Leave are not fields: they end the loop in run, the first with a new search, the
  // second without.
  enum Kind { Category, Operator, Value, From, To, MatchText, Finish, Leave } kind;
  int i = 1;  // the criterion (1-5) or match text (1-3)
};

class StateOfMind {
 public:
  explicit StateOfMind(Zarnm& m) : m_(m), b_(m.block()), scr_(m.scr) {}

  void run() {
    // The form edits the conditions in the block; those of the present selection come back when
    // it is left without a search.
    const SearchConditions searched = b_.search_conditions();
    // Conditions set aside by an earlier Leave replace those in the block, and the exchange
    // empties edited_conditions at once. The copy in searched has to be made before this, or Leave
    // would restore the edited conditions instead of those that made the present selection.
    if (b_.edited_conditions) b_.set_search_conditions(*std::exchange(b_.edited_conditions, {}));
    scr_.screen_label = " STATEofMIND";
    screen::draw_title_rows(scr_);
    for (int i = line::kStateOfMindForm; i <= line::kStateOfMindFormLast; ++i)
      draw_line(b_.message_lines[i], 3 + i - line::kStateOfMindForm, 1);
    show_conditions();
    draw_line(b_.message_lines[line::kEntryPrompt], 24, 1);
    Place at{Place::Category, 1};
    for (;;) {
      switch (at.kind) {
        case Place::Category: at = category(at.i); break;
        case Place::Operator: at = operator_field(at.i); break;
        case Place::Value: at = value(at.i); break;
        case Place::From: at = from(); break;
        case Place::To: at = to(); break;
        case Place::MatchText: at = match_text(at.i); break;
        case Place::Finish: finish(); return;
        case Place::Leave: keep_edited(searched); return;
      }
    }
  }

 private:
  // A reference into the block: whatever a field method assigns here is part of the conditions at
  // once, with no commit at the end.
  Text& criterion(int i) { return b_.state_conditions[i]; }
  thoughts::Criterion parsed(int i) { return thoughts::Criterion::parse(criterion(i), b_); }
  Place after_criterion(int i) const {
    return i < kCriteria ? Place{Place::Category, i + 1} : Place{Place::From};
  }

  void draw_line(const Text& line, int row, int col) {
    scr_.row = row;
    scr_.col = col;
    screen::draw_coded_line(scr_, line);
  }
  // Padding to the field length wipes what a longer text left behind; an empty text blanks the
  // field.
  void show(std::string_view text, int row, int col, int length) {
    screen::print_at(scr_.display(), pad(text, static_cast<std::size_t>(length)), row, col,
                     screen::kBrightAttribute);
  }
  static Text date_text(int code) { return code == kNoDate ? Text() : decode_date(code); }

  // The conditions as they stand, before any field is entered.
  void show_conditions() {
    for (int i = 1; i <= kCriteria; ++i) {
      const thoughts::Criterion c = parsed(i);
      if (!c.used()) continue;
      show(criterion_name(m_, c), criterion_row(i), kNameCol, kNameLength);
      show(c.op, criterion_row(i), kOperatorCol, kOperatorLength);
      show(criterion_value(m_, c), criterion_row(i), kValueCol, kValueLength);
    }
    show(date_text(b_.date_from), kDateRow, kFromCol, kDateLength);
    show(date_text(b_.date_to), kDateRow, kToCol, kDateLength);
    // match_texts is used from index 1 and kTextCols from 0, hence j - 1.
    for (int j = 1; j <= 3; ++j) show(b_.match_texts[j], kTextRow, kTextCols[j - 1], kTextLength);
  }

  screen::Field read(const Text& value, int row, int col, int length, const char* help,
                     int flags = 0) {
    scr_.row = row;
    scr_.col = col;
    return screen::read_field(scr_, row, col, length, value, help, flags);
  }

  Place category(int i) {
    const int row = criterion_row(i);
    Text value = trimmed(criterion_name(m_, parsed(i)));
    if (!parsed(i).used()) value.clear();
    for (;;) {
      const screen::Field f = read(value, row, kNameCol, kNameLength, "CATopVAL");
      if (f.result == screen::kEscaped) return {Place::Finish};
      if (f.result == screen::kCursorDown) return {Place::From};
      // Up from criteria 2 to 5 goes to criterion 1, not to the one before.
      if (f.result == screen::kCursorUp)
        return i == 1 ? Place{Place::Leave} : Place{Place::Category, 1};
      if (f.value.empty()) {
        show("", row, kOperatorCol, kOperatorLength);
        show("", row, kValueCol, kValueLength);
        // An empty name on an unused criterion skips the remaining criteria. One that was in use
        // is cleared and the next criterion follows; the gap stays until begin_search closes it
        // up.
        if (criterion(i).empty()) return {Place::From};
        criterion(i).clear();
        return after_criterion(i);
      }
      if (leading_list_key(f.value)) {
        // The pick is only proposed: the loop reads the field again, so the user can still change
        // it before it is accepted.
        value = pick_list(m_, PickMode::Categories, f.value);
        continue;
      }
      const int n = thoughts::category_named(b_, f.value);
      if (!n) {
        scr_.error_line("NOT FOUND");
        value = f.value;
        continue;
      }
      const Text& d = b_.category_table[n];
      show(thoughts::def_name(d), row, kNameCol, kNameLength);
      Text& c = criterion(i);
      // The same category keeps its criterion untouched, value included. A different one takes
      // over only the operator, because the value was encoded for the old category's type.
      if (c.empty()) c = chr(n);
      else if (layout::criterion_category(c) != n) c = chr(n) + layout::criterion_op(c);
      // Type 'F' takes neither operator nor value, so the criterion is complete and both fields
      // are skipped.
      if (thoughts::def_type(d) == 'F') {
        c = thoughts::make_criterion(b_, n, "", "");
        return after_criterion(i);
      }
      return {Place::Operator, i};
    }
  }

  // The criterion whose operator or value is entered, with the field's prompt drawn on row 24.
  struct Entered {
    int row;
    Text& c;  // as stored
    int n;    // its category
    int type;
  };
  // Needs a criterion that already holds a category, which category() sees to before it returns
  // Place::Operator. The member c is a reference, so callers that unpack the result with auto
  // still write into the block, while n keeps the category when c is overwritten.
  Entered entered(int i, int prompt) {
    draw_line(b_.message_lines[prompt], 24, 1);
    Text& c = criterion(i);
    const int n = layout::criterion_category(c);
    return {criterion_row(i), c, n, thoughts::def_type(b_.category_table[n])};
  }

  Place operator_field(int i) {
    auto [row, c, n, type] = entered(i, line::kOperatorPrompt);
    Text value = trimmed(layout::criterion_op(c));
    for (;;) {
      const screen::Field f = read(value, row, kOperatorCol, kOperatorLength, "CATopVAL");
      if (f.result == screen::kEscaped) {
        // Esc cuts the criterion back to its bare category, so an operator and value entered
        // earlier do not take part in the search.
        c = chr(n);
        return {Place::Finish};
      }
      if (f.result == screen::kCursorUp) return {Place::Category, i};
      if (f.value.empty()) {
        c = chr(n);
        show("", row, kValueCol, kValueLength);
        return after_criterion(i);
      }
      const std::optional<Text> op = thoughts::normalize_operator(f.value, type);
      if (!op) {
        scr_.bell();
        value = f.value;
        continue;
      }
      show(*op, row, kOperatorCol, kOperatorLength);
      // Only the operator is replaced: the rest of the old criterion is taken over from its type
      // position on, so a value entered before survives and is proposed again by value().
      c = chr(n) + *op + mid(c, layout::kCriterionTypePos);
      return {Place::Value, i};
    }
  }

  Place value(int i) {
    auto [row, c, n, type] = entered(i, line::kEntryPrompt);
    Text value = criterion_value(m_, parsed(i));
    for (;;) {
      const screen::Field f = read(value, row, kValueCol, kValueLength, "CATopVAL");
      if (f.result == screen::kEscaped) {
        // A criterion that has an operator but no value yet is cut back to its category; a
        // complete one stays as stored, and the text just typed is dropped.
        if (c.size() < 5) c = chr(n);
        return {Place::Finish};
      }
      if (f.result == screen::kCursorUp) return {Place::Operator, i};
      if (leading_list_key(f.value)) {
        value = pick_list(m_, PickMode::Values, f.value, n);
        continue;
      }
      Text text = f.value;
      if (type == 'B') {
        int rc = 0;
        text = screen::date_entry(scr_, f.value, value, rc);  // drawn at the field
        // A nonzero rc puts the typed text back for correction, but an empty field passes whatever
        // rc says.
        if (!f.value.empty() && rc != 0) {
          value = f.value;
          continue;
        }
      }
      c = thoughts::make_criterion(b_, n, layout::criterion_op(c), encode_value(m_, type, text));
      return after_criterion(i);
    }
  }

  // A date field of the range, read again until its date is valid: the date code (62 when empty)
  // goes to `code` when the field is accepted (Down counts as Return when down_accepts). Gives the
  // field's result code.
  int read_date(int& code, int col, bool down_accepts) {
    Text value = date_text(code);
    for (;;) {
      const screen::Field f = read(value, kDateRow, col, kDateLength, "DateRange");
      // These results return before code is written, so a date typed but not accepted is dropped
      // and the old one stays.
      if (f.result == screen::kEscaped || f.result == screen::kCursorUp ||
          (f.result == screen::kCursorDown && !down_accepts))
        return f.result;
      int rc = 0;
      const Text w = screen::date_entry(scr_, f.value, value, rc);  // drawn at the field
      if (f.value.empty() || rc == 0) {
        code = f.value.empty() ? kNoDate : encode_date(w);
        return screen::kAccepted;
      }
      value = f.value;
    }
  }

  Place from() {
    switch (read_date(b_.date_from, kFromCol, false)) {
      case screen::kEscaped: return {Place::Finish};
      // Down leaves the date range as a whole and passes over TO.
      case screen::kCursorDown: return {Place::MatchText, 1};
      case screen::kCursorUp: return {Place::Category, 1};
      default: return {Place::To};
    }
  }

  Place to() {
    switch (read_date(b_.date_to, kToCol, true)) {
      case screen::kEscaped: return {Place::Finish};
      case screen::kCursorUp: return {Place::From};
      default: break;
    }
    // The order is checked only when both ends are given; the same day at both ends passes.
    if (b_.date_from != kNoDate && b_.date_to != kNoDate && b_.date_to < b_.date_from) {
      scr_.error_line("FROM DATE cannot be greater than TO DATE");
      return {Place::From};
    }
    return {Place::MatchText, 1};
  }

  Place match_text(int j) {
    Text& t = b_.match_texts[j];
    const screen::Field f =
        read(t, kTextRow, kTextCols[j - 1], kTextLength, "MatchingText", screen::kKeepCase);
    // Esc, Down and Up return before the assignment below, so a text just typed is kept only when
    // the field is accepted.
    if (f.result == screen::kEscaped || f.result == screen::kCursorDown) return {Place::Finish};
    if (f.result == screen::kCursorUp)
      return j == 1 ? Place{Place::From} : Place{Place::MatchText, j - 1};
    t = f.value;
    return j < 3 ? Place{Place::MatchText, j + 1} : Place{Place::Finish};
  }

  // Left without a search: the edited conditions wait for the next time the form is finished.
  void keep_edited(const SearchConditions& searched) {
    // Without a change edited_conditions stays empty, as run left it, and the next opening starts
    // from the conditions in the block.
    if (b_.search_conditions() == searched) return;
    // The edited set has to be copied out before the next line overwrites it in the block.
    b_.edited_conditions = b_.search_conditions();
    b_.set_search_conditions(searched);
  }

  void finish() {
    // Must come first: the list screen starts pulling in matches with the scan state it finds in
    // the block.
    begin_search(m_.session());
    thought_list_screen(m_);
  }

  Zarnm& m_;
  HandoverBlock& b_;
  screen::Screen& scr_;
};

}  // namespace

void state_of_mind(Zarnm& m) { StateOfMind(m).run(); }

void begin_search(Session& s) {
  HandoverBlock& b = s.block;
  // Moves empty texts to the end and keeps the used ones in their order: empty, A, empty, B
  // becomes A, B, empty, empty.
  auto first_used = [](auto begin, auto end) {
    std::stable_partition(begin, end, [](const Text& t) { return !t.empty(); });
  };
  first_used(b.state_conditions.begin(), b.state_conditions.end());
  first_used(b.match_texts.begin(), b.match_texts.end());
  // Taken after the closing up, so that it is worked out from the criteria in their final places.
  b.select_index = thoughts::scan_index(b);
  b.select_key.clear();
  b.select_keylen = 0;
  // Parking comes before the clearing; the other way round, an active selection could be parked
  // with its old entries after prior_list was emptied.
  thoughts::list_switch(s, "");
  b.prior_list.clear();
  b.prior_pos = 1;
}

}  // namespace zarn::main
