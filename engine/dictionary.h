// The dictionary ZRN20.DB: 64-byte records holding the system record (2), the twelve application
// slots (6-17), the object descriptions (22, 25, 64-73) and the nine printer environments
// (100-225). It is open on file number 1 for the whole run.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// Why a dictionary cannot be used, every fault in a plain sentence, from the bytes of the whole
// file: it must hold every record the modules read, name a current application slot of 0 or
// 6-17, and describe every object exactly as this system does in every position the engine
// reads (a node capacity of 0 or a level limit of 1 would end every start in a system error).
// A dictionary that differs is never rewritten: it holds the user's slots and printer
// environments.
std::vector<std::string> dictionary_faults(std::string_view data);
// The first of them for an open dictionary file, or empty when it is sound.
std::string dictionary_fault(const platform::RandomFile& f);
// The message that refuses a dictionary for that fault, and says what the user can do.
std::string dictionary_refusal(const std::filesystem::path& path, const std::string& fault);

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
