// Applications made through the record manager as the main module leaves them: thoughts with their
// texts, date-index keys and categorizations, categories with their use counts, thoughts deleted
// (their records marked abandoned, their keys removed) and texts rewritten. Also the damage an
// older program or a broken disk leaves, so that the reorganizer and the checker can be shown it.
//
// Used by tests, by the benchmarks and by the fixture maker of the end-to-end tests, so it needs
// nothing but the engine.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/record_manager.h"
#include "kernel/session.h"

namespace zarn::test {

// A dictionary in the session's home folder (created when missing) whose current application is
// app_name in slot 1 (dictionary record 6), open on file number 1 as the launcher leaves it, with
// the block's app_name set. A name "X:NAME" gives the slot the drive letter X.
void open_installation(Session& s, const Text& app_name);

struct Categorization {
  Text category;  // name, upper case
  char type;      // content type code: 'D' alpha-numeric, 'C' numeric, 'B' date, 'F' no value
  Text value;     // display text
};

class AppBuilder {
 public:
  // Works on the application the session's app_name names (dictionary open on file number 1).
  // Its record manager has the variants of the module given.
  explicit AppBuilder(Session& s, ModuleKind module = ModuleKind::M);
  ~AppBuilder();

  // A new thought dated `date` with its text and categorizations; its record number.
  int add_thought(int date, const std::vector<Text>& lines,
                  const std::vector<Categorization>& cats = {});
  // Deletes a thought with everything that refers to it.
  void delete_thought(int r);
  // Writes a new text over the thought's (a shorter one leaves emptied records in the chain).
  void rewrite_text(int r, const std::vector<Text>& lines);

  // The number of a category, 0 when there is none of that name.
  int category_number(const Text& name) const;

  // Damage: the category's definition leaves the category index and the table while thoughts
  // still use it (a use count that went wrong).
  void forget_category(const Text& name);
  // Damage: the category's use count as stored, whatever its uses.
  void set_use_count(const Text& name, int count);

  // The thought record as it is in the file (bytes 1-2 its record number).
  Text thought(int r);
  // Its lines, following the chain as the record manager reads it.
  std::vector<Text> lines(int r);
  // Writes raw bytes from 1-based pos into record r of the data file (no object check).
  void poke(int r, int pos, std::string_view bytes);

  // Closes the data file.
  void close();

  engine::RecordManager& rm() { return *rm_; }

 private:
  Text value_key(char type, const Text& value);
  void file_definition(int c, bool fresh);
  void write_lines(Text& start, const std::vector<Text>& lines);

  Session& s_;
  HandoverBlock& b_;
  std::unique_ptr<engine::RecordManager> rm_;
};

// Fills a closed data file up to record `high_water` with records of deleted thoughts, its free
// list used up too, as a file is that stored and deleted thousands of thoughts and was not
// reorganized: the file stays sound and has room for 32,767 - high_water records more.
void fill_with_deleted_thoughts(const std::filesystem::path& data_file, int high_water);

}  // namespace zarn::test
