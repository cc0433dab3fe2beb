// The resource compiler: turns the resource source files (resources/*.zrs, notation in
// resources/README) into the stored texts of the screen-form database (forms kind 1, help texts
// kind 2, each a list of coded lines) and the 121 prepared message lines, with the @field
// metadata of every form and message line.
//
// Bad input throws ResourceError whose message names the file and line ("forms.zrs:12: ...").
// parse_resource_file() checks one file on its own; validate_resource_set() checks what needs
// the whole set (every @links word names a help text). compile_resources() does both for a list
// of files, and compile_embedded_resources() for the files compiled into the binary.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "resources/embedded.h"
#include "screen/stored_text.h"

namespace zarn::screen {

struct ResourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a section or directive was written.
struct SourcePlace {
  std::string file;
  int line = 0;
};

// A dynamic field the program fills: LEN cells from (row, col) on the screen.
struct ResourceField {
  int row = 0, col = 0, len = 0;
  std::string name;
};

// A form or a help text as compiled.
struct ResourceText {
  StoredText text;    // kind, name and coded lines as stored
  int start_row = 3;  // forms: the screen row of the first line
  std::vector<ResourceField> fields;
  std::vector<std::string> links;  // help: the words of the last line
  SourcePlace place;               // the section's first line
  SourcePlace links_place;         // help: the @links line (the section's when there is none)
};

// A prepared message line as compiled.
struct ResourceMessage {
  bool defined = false;
  Text line;       // a coded line
  int column = 1;  // the screen column it is drawn from
  std::vector<ResourceField> fields;
  SourcePlace place;
};

inline constexpr int kMessageLines = 121;  // index 0 (scratch) to 120
inline constexpr int kMaxFormLines = 61;   // staging room in the pool with the initial bounds
inline constexpr int kHelpPageLines = 20;  // help pages show rows 3 to 22

struct ResourceSet {
  std::vector<ResourceText> texts;                      // in source order
  std::array<ResourceMessage, kMessageLines> messages;  // index 0 is never defined

  // The text of a kind (kFormKind, kHelpKind) filed under name, or nullptr.
  const ResourceText* find(int kind, std::string_view name) const;
  // What the screen-form database holds.
  std::vector<StoredText> stored_texts() const;
  // The message lines for the hand-over block (121 entries; undefined ones empty).
  std::vector<Text> message_lines() const;
};

// Parses one source file into set. Throws ResourceError on bad input, and when a name or message
// number is already in set.
void parse_resource_file(std::string_view file_name, std::string_view source, ResourceSet& set);

// Checks across all files: every @links word begins with EXIT or names a help text.
void validate_resource_set(const ResourceSet& set);

// Parses and validates a whole list of files.
ResourceSet compile_resources(const std::vector<resources::File>& files);

// A stable version of a list of resource files: FNV-1a (64 bit) over every file's name and bytes.
// It changes whenever any resource text changes.
uint64_t resource_version(const std::vector<resources::File>& files);
// The version as 16 hexadecimal digits.
std::string resource_version_text(uint64_t version);

// The files compiled into the binary. Kept inline so that only the executable's own code refers to
// the embedded data.
inline ResourceSet compile_embedded_resources() { return compile_resources(resources::files()); }
inline uint64_t embedded_resource_version() { return resource_version(resources::files()); }

}  // namespace zarn::screen
