// The dictionary ZRN20.DB: 64-byte records holding the system record (2), the twelve application
// slots (6-17), the object descriptions (22, 25, 64-73) and the nine printer environments
// (100-225). It is open on file number 1 for the whole run.
#pragma once

#include <string>

#include "engine/object_descriptions.h"
#include "kernel/session.h"

namespace zarn::engine {

inline constexpr int kDictionaryFile = 1;
inline constexpr int kDictionaryRecords = 225;

// The dictionary's file name for a system prefix ("ZRN" gives "ZRN20.DB").
std::string dictionary_name(const Text& system_prefix);

// Writes a new dictionary: the system record (no current application, printer environment 1
// current), twelve empty slots, every object description, and printer environment 1 set up for a
// plain printer.
void create_dictionary(platform::RandomFile& f);

// Why an existing dictionary cannot be used (a plain sentence), or empty when it is sound: it
// must be a whole number of 64-byte records, hold every record the modules read, carry the
// descriptions of the objects, and name a current application slot of 0 or 6-17.
std::string dictionary_fault(const platform::RandomFile& f);

// Opens the dictionary on file number 1 as the modules expect it: the file in session.files[1],
// slot_table(1) marked in use. Creates it first when it does not exist. Throws DosError when the
// file cannot be opened and std::runtime_error (with dictionary_fault's text) when it is damaged;
// nothing is written to a damaged dictionary.
void open_dictionary(Session& s);

// Dictionary record n (64 bytes), read into field_buffer(1); and written from text (padded with
// NULs to 64 bytes).
Text read_dictionary(Session& s, int n);
void write_dictionary(Session& s, int n, const Text& record);

}  // namespace zarn::engine
