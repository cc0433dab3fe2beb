#include "apps/cli.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "apps/check_command.h"
#include "apps/environment.h"
#include "apps/keys_command.h"
#include "apps/modules.h"
#include "apps/orderly_end.h"
#include "apps/resource_view_command.h"
#include "apps/run_lock.h"
#include "apps/screen_test_command.h"
#include "engine/dictionary.h"
#include "kernel/session.h"
#include "platform/console_text.h"
#include "platform/services.h"
#include "platform/terminal_session.h"
#include "reorg/work_files.h"
#include "platform/file_layer.h"
#include "platform/terminal_signals.h"

namespace zarn::app {

namespace {

const char* kHelp =
    "Usage: zarn [OPTION]\n"
    "ZARN, a personal text database of thoughts on an 80 x 25 text screen.\n"
    "\n"
    "Options:\n"
    "  --mono         use the monochrome screen variants\n"
    "  --reorganize   rebuild the current application's data file first: deleted thoughts\n"
    "                 give their space back and every index is built afresh; then start as\n"
    "                 usual (refused while another ZARN runs on ZARN_HOME)\n"
    "  --keys         list the key stand-ins, then show the key reports the terminal sends,\n"
    "                 one line per key (Ctrl-C ends)\n"
    "  --check FILE   verify a data file (an application's .T22 file, ZARN-SCR.T22) or the\n"
    "                 dictionary ZRN20.DB; exit status 0 when sound\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Diagnostics:\n"
    "  --show-form NAME   draw the screen form NAME from ZARN-SCR.T22; Esc ends\n"
    "  --show-help TOPIC  show the help text TOPIC as F10 does; Esc ends\n"
    "                     (both build ZRN20.DB and ZARN-SCR.T22 in ZARN_HOME when missing;\n"
    "                     exit status 1 when nothing is filed under the name)\n"
    "  --show-codes       show every character code and a few attributes; Esc ends\n"
    "\n"
    "Environment:\n"
    "  ZARN_HOME      ZARN's current drive and directory: the dictionary ZRN20.DB, the\n"
    "                 screen-form database ZARN-SCR.T22 and applications without a drive\n"
    "                 (default $XDG_DATA_HOME/zarn, else ~/.local/share/zarn)\n"
    "  ZARN_DRIVE_X   the folder of drive letter X (default ZARN_HOME/X; A, B and C are\n"
    "                 created on first run)\n"
    "  ZARN_ZARNG     the command Alt-F7 in the main menu starts\n"
    "  ZARN_PRINTER   where printing goes: a file name, or |command (default ZARN_HOME/LPT1.PRN)\n"
    "  ZARN_TEXT_ENCODING\n"
    "                 how the plain text files ZARN writes are encoded: cp437, the PC's\n"
    "                 own characters as DOS wrote them (the default), or utf-8; lines end\n"
    "                 in CR LF either way. Reading tells the two apart by itself\n"
    "  ZARN_SYNC      how each step (what is written between two waits for a key) is made\n"
    "                 lasting; a step always reaches a data file whole or not at all,\n"
    "                 through the journal beside the file (FILE + \"J\"):\n"
    "                   off     nothing is synced: a killed ZARN loses nothing, a power cut\n"
    "                           may lose the last steps and can leave a file unsound\n"
    "                   normal  the journal is synced before the file is written (the default):\n"
    "                           a power cut loses at most the step under way\n"
    "                   full    the file is synced after every step too: the same promise,\n"
    "                           and no journal is left to replay\n"
    "  NO_COLOR       show the screen without colours\n"
    "\n"
    "Keys desktops take for themselves: Shift-F1 ... Shift-F10 work as Alt-F1 ... Alt-F10,\n"
    "and F12 works as F10 (help); zarn --keys lists the editor's stand-ins too.\n";

// Printing goes to a file in the home folder unless ZARN_PRINTER names another place.
class FilePrinter : public platform::Printer {
 public:
  explicit FilePrinter(std::string target) : target_(std::move(target)) {}
  ~FilePrinter() override {
    if (f_) (pipe_ ? ::pclose(f_) : std::fclose(f_));
  }
  bool available() override { return open(); }
  void write(std::string_view bytes) override {
    if (open()) std::fwrite(bytes.data(), 1, bytes.size(), f_), std::fflush(f_);
  }

 private:
  bool open() {
    if (f_) return true;
    if (!target_.empty() && target_[0] == '|') {
      pipe_ = true;
      f_ = ::popen(target_.c_str() + 1, "w");
    } else {
      f_ = std::fopen(target_.c_str(), "ab");
    }
    return f_ != nullptr;
  }
  std::string target_;
  std::FILE* f_ = nullptr;
  bool pipe_ = false;
};

// ZARN_TEXT_ENCODING, checked before anything is touched.
platform::TextEncoding text_encoding_setting() {
  const char* v = std::getenv("ZARN_TEXT_ENCODING");
  if (!v || !*v) return platform::TextEncoding::Cp437;
  auto enc = platform::text_encoding_named(v);
  if (!enc) throw std::runtime_error(std::string("ZARN_TEXT_ENCODING must be cp437 or utf-8, not ") + v);
  return *enc;
}

// ZARN_SYNC, checked before anything is touched.
platform::SyncMode sync_setting() {
  const char* v = std::getenv("ZARN_SYNC");
  platform::SyncMode mode = platform::SyncMode::Normal;
  if (v && *v && !platform::parse_sync_mode(v, mode))
    throw std::runtime_error(std::string("ZARN_SYNC must be off, normal or full, not ") + v);
  return mode;
}

int run_interactive(bool mono, bool reorganize) {
  const platform::TextEncoding text_encoding = text_encoding_setting();
  const platform::SyncMode sync = sync_setting();
  platform::file_layer::arm_from_environment();
  Environment env = read_environment();
  check_home(env);
  // A terminal that cannot show the screen is refused before anything is touched; a reorganization
  // first checks whether it can start at all, so that a script without a terminal hears why not.
  if (!reorganize) platform::check_terminal();
  prepare_home(env);
  RunLock lock(env.home);
  platform::Dos dos(env.home, env.drives);
  // A damaged dictionary is reported before the screen is taken over, and left as it is.
  const std::string dict = engine::dictionary_name("ZRN");
  if (dos.exists(dict)) {
    auto f = dos.open_random(dict, engine::layout::kDictionaryRecordLength);
    if (std::string fault = engine::dictionary_fault(*f); !fault.empty())
      throw std::runtime_error(engine::dictionary_refusal(f->path(), fault));
  }
  // A reorganization that cannot start says so before the screen is taken over.
  if (reorganize) {
    if (std::string why = reorg::find_target(dos).refusal; !why.empty())
      throw std::runtime_error("cannot reorganize: " + why);
    platform::check_terminal();
  }

  Settings settings;
  settings.mono = mono;
  settings.zarng_command = env.zarng_command;
  settings.printer_target =
      env.printer_target.empty() ? (env.home / "LPT1.PRN").string() : env.printer_target;
  settings.text_encoding = text_encoding;
  settings.sync = sync;
  platform::SystemClock clock;
  platform::Memory memory;
  FilePrinter printer(settings.printer_target);

  platform::TerminalSession ts;
  // A terminal without colours gets the monochrome screens, as a monochrome adapter would.
  if (ts.display().color_depth() == platform::ColorDepth::none) settings.mono = true;
  if (settings.mono) ts.display().set_display_mode("M");
  Session s({ts.display(), ts.keyboard(), dos, ts.sound(), clock, memory, printer}, settings);
  int status = 1;
  try {
    show_recovery_notice(s);
    status = reorganize ? run_reorganizer(s) : run_zarn(s);
  } catch (const platform::EndRequested& e) {  // during the notice: nothing to keep yet
    s.end_signal = e.signal;
  }
  ts.end();
  if (!s.end_message.empty()) platform::print_error(s.end_message);
  if (s.end_signal) platform::terminal_guard::die_of(s.end_signal);
  if (!s.exec_after.empty()) {
    int rc = std::system(s.exec_after.c_str());
    if (rc != 0) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  bool mono = false, reorganize = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("zarn %s\n", ZARN_VERSION);
      return 0;
    }
    if (a == "--keys") return run_keys_command();
    if (a == "--show-codes") {
      bool m = i + 1 < argc && std::strcmp(argv[i + 1], "--mono") == 0;
      return run_screen_test_command(m ? "M" : "C");
    }
    if (a == "--show-form") return run_resource_view_command(ResourceView::Form, i + 1 < argc ? argv[i + 1] : nullptr, mono);
    if (a == "--show-help") return run_resource_view_command(ResourceView::Help, i + 1 < argc ? argv[i + 1] : nullptr, mono);
    if (a == "--check") {
      if (i + 1 >= argc) {
        platform::print_error("--check needs a file name (try zarn --help)");
        return 2;
      }
      return run_check_command(argv[i + 1]);
    }
    if (a == "--mono") {
      mono = true;
      continue;
    }
    if (a == "--reorganize") {
      reorganize = true;
      continue;
    }
    platform::print_error("unknown option " + a + " (try zarn --help)");
    return 2;
  }
  try {
    return run_interactive(mono, reorganize);
  } catch (const std::exception& e) {
    platform::print_error(e.what());
    return 1;
  }
}

}  // namespace zarn::app
