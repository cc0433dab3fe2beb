// Where a run's data lives, from the environment: ZARN_HOME (default $XDG_DATA_HOME/zarn, else
// ~/.local/share/zarn) is the current drive and directory; ZARN_DRIVE_X names the folder of drive
// letter X. On first run the home folder and the folders of drives A, B and C are created.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/host_text.h"
#include "platform/journal.h"
#include "platform/pdf_printer.h"

namespace zarn::app {

struct Environment {
  std::filesystem::path home;
  std::map<char, std::filesystem::path> drives;  // explicit ZARN_DRIVE_X folders
  std::string zarng_command;                     // ZARN_ZARNG
  std::string printer_target;                    // ZARN_PRINTER
};

// Reads the variables; throws std::runtime_error with a plain message when there is no home.
Environment read_environment();

// The default home folder for the given variables (empty when neither XDG_DATA_HOME nor HOME).
std::filesystem::path default_home(const char* xdg_data_home, const char* home);

// ZARN_TEXT_ENCODING: how the text files ZARN writes are encoded (code page 437 when unset);
// throws std::runtime_error naming the value when it is neither cp437 nor utf-8.
platform::TextEncoding text_encoding_setting();
// ZARN_SYNC (off, normal or full; normal when unset); a runtime_error names a bad value.
platform::SyncMode sync_setting();
// ZARN_LATIN1_ALT (on or off; off when unset): Latin-1 characters are read as Alt keys
// (platform::KeySetting); a runtime_error names a bad value.
bool latin1_alt_setting();

// ZARN_PAPER (A4 or Letter, A4 when unset) and ZARN_PDF_PITCH (NAME=CPI ...) for the PDF
// printer; a runtime_error names a bad value.
platform::PdfSettings pdf_setting();
// Where printing goes: ZARN_PRINTER, or LPT1.PRN in the home folder; a runtime_error for a "pdf:"
// that names nothing.
std::string printer_setting(const Environment& env);

// Refuses a ZARN_HOME that cannot become ZARN's folder (a file is in the way), creating nothing.
void check_home(const Environment& env);
// Creates the home folder and the drive folders A, B, C inside it when missing, and checks that the
// home folder can be written. Throws std::runtime_error with a plain message when it cannot.
void prepare_home(const Environment& env);

}  // namespace zarn::app
