// The screen-form database "ZARN-SCR": an application file holding the screen forms and help
// texts, each stored like a thought (a record of object 69 with its continuation records) and
// filed in object 68 under a 15-byte entry: the kind byte (1 form, 2 help), the name blank padded
// to 12 characters, and the record number of the text's first record.
//
// The record manager reaches these objects with the descriptor base raised by 12, so that their
// descriptions never meet those of the open application: the application uses the pool entries of
// objects 22, 25 and 64-73 above the base, the raised base puts the database's 22, 68 and 69 on
// entries no application object has (a raise of 4 would put 68 and 69 on the application's 72
// and 73, and the database's text records would be written under the wrong object). The launcher opens the database once
// (open_form_database) and it stays open for the whole run; forms and help only read it, and do
// nothing but ring the bell when it is not open, so they can never touch an application's file.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/record_manager.h"
#include "kernel/session.h"
#include "screen/stored_text.h"

namespace zarn::screen {

inline constexpr char kFormDatabaseName[] = "ZARN-SCR";
inline constexpr int kFormIndex = 68;  // object of the name index
inline constexpr int kTextFile = 69;   // object of the text records
inline constexpr int kBaseRaise = 12;

// Raises the descriptor base by kBaseRaise for its lifetime.
class RaisedBase {
 public:
  explicit RaisedBase(HandoverBlock& b) : b_(b) { b_.pool_bounds[kDescriptorBase] += kBaseRaise; }
  ~RaisedBase() { b_.pool_bounds[kDescriptorBase] -= kBaseRaise; }
  RaisedBase(const RaisedBase&) = delete;
  RaisedBase& operator=(const RaisedBase&) = delete;

 private:
  HandoverBlock& b_;
};

// Keeps the record manager's call state for its lifetime and puts it back: forms and help read
// the screen-form database in the middle of another routine's work (a field's F10, the mount
// prompt), and that routine goes on with its own current object and file afterwards.
class KeptCallState {
 public:
  explicit KeptCallState(engine::RecordManager& rm) : rm_(rm), kept_(rm.call_state()) {}
  ~KeptCallState() { rm_.restore_call_state(kept_); }
  KeptCallState(const KeptCallState&) = delete;
  KeptCallState& operator=(const KeptCallState&) = delete;

 private:
  engine::RecordManager& rm_;
  engine::RecordManager::CallState kept_;
};

// The index key of a stored text: the kind byte and the name (help topics: their first 12
// characters), without padding.
Text stored_text_key(int kind, std::string_view name);

// True when the screen-form database is open (its data file description, under the raised base,
// names a file number that is in use for it).
bool form_database_open(const Session& s);

// Opens the screen-form database (creating an empty one when the file does not exist), as the
// launcher does at the start of a run: app_name "ZARN-SCR", base raised, object 68 selected; then
// app_name and the base are put back.
void open_form_database(Session& s, engine::RecordManager& rm);

// With the base raised: the index entry of the text filed under key (matched as a prefix of its
// length, so it matches the padded entry) when it names a first record, or nothing.
std::optional<engine::layout::StoredTextEntry> find_stored_entry(engine::RecordManager& rm,
                                                                 const Text& key);
// The same entry's first record.
std::optional<int> find_stored_text(engine::RecordManager& rm, const Text& key);

// With the base raised: calls line() for each line of the text whose first record is `first`, in
// order, until the chain ends or line() returns false.
void read_stored_lines(engine::RecordManager& rm, int first,
                       const std::function<bool(const Text&)>& line);

// Writes each text into the screen-form database as a record chain of object 69 and files it in
// object 68. A name given twice, or already filed, ends up filed for the last text given (an older
// entry is deleted, so this is not for ZARNO, which has no delete). Opens the database when it is
// not open yet; app_name, the descriptor base and the line store are put back afterwards. Throws
// std::invalid_argument, before anything is written, for a text that cannot be stored (kind not 1
// or 2, a name over 12 characters, a line over 248 bytes, more than 500 lines).
void build_form_database(Session& s, engine::RecordManager& rm,
                         const std::vector<StoredText>& texts);

}  // namespace zarn::screen
