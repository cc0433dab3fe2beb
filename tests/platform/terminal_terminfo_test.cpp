// The sequences taken from terminfo for terminal types whose entries carry padding marks ($<n>):
// what reaches the terminal is the sequence without them.
#include "platform/terminal_terminfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/terminal_display.h"

namespace zarn::platform {
namespace {

// terminfo set up for one terminal type, on /dev/null; TERM as it was afterwards.
class TermType {
 public:
  explicit TermType(const char* term) {
    if (const char* t = std::getenv("TERM")) saved_ = t;
    ::setenv("TERM", term, 1);
    fd_ = ::open("/dev/null", O_WRONLY);
    error_ = terminfo::setup(fd_);
  }
  ~TermType() {
    terminfo::release();
    ::close(fd_);
    if (saved_) ::setenv("TERM", saved_->c_str(), 1);
    else ::unsetenv("TERM");
  }
  const std::string& error() const { return error_; }

 private:
  std::optional<std::string> saved_;
  int fd_ = -1;
  std::string error_;
};

// A padding mark, or the NUL bytes a padding routine sends in its place.
bool has_padding(const std::string& s) {
  return s.find("$<") != std::string::npos || s.find('\0') != std::string::npos;
}

TEST(Terminfo, PaddingMarksNeverReachTheTerminal) {
  for (const char* term : {"vt100", "vt220", "ansi", "linux", "xterm"}) {
    TermType t(term);
    ASSERT_EQ(t.error(), "") << term;
    for (const char* cap : {"clear", "ed", "el", "sgr0", "bold", "rev", "blink", "smul", "smacs",
                            "rmacs", "enacs", "civis", "cnorm", "cvvis", "smcup", "rmcup"})
      EXPECT_FALSE(has_padding(terminfo::string_cap(cap))) << term << " " << cap;
    EXPECT_FALSE(has_padding(terminfo::param_cap("cup", 4, 9))) << term;

    // A frame of every character in every attribute, with the cursor shown and hidden.
    ScreenPainter painter(terminfo_codes(), locale_glyphs());
    std::array<uint8_t, Display::kBytes> memory{};
    for (std::size_t i = 0; i < memory.size(); i += 2) {
      memory[i] = static_cast<uint8_t>(i / 2);
      memory[i + 1] = static_cast<uint8_t>(i / 2 / 3);
    }
    EXPECT_FALSE(has_padding(painter.paint(memory, CursorLook{3, 9, true, true}))) << term;
    EXPECT_FALSE(has_padding(painter.paint(memory, CursorLook{1, 1, false, false}))) << term;
  }
}

// The padding goes and the sequence stays whole.
TEST(Terminfo, AVt100CursorMoveAndClearAreTheirSequencesAlone) {
  TermType t("vt100");
  ASSERT_EQ(t.error(), "");
  EXPECT_EQ(terminfo::param_cap("cup", 4, 9), "\x1b[5;10H");
  EXPECT_EQ(terminfo::string_cap("clear"), "\x1b[H\x1b[J");
  EXPECT_EQ(terminfo::string_cap("bold"), "\x1b[1m");
  // acsc is a table, not a command: as the entry holds it.
  EXPECT_EQ(terminfo::data_cap("acsc").substr(0, 4), "``aa");
}

}  // namespace
}  // namespace zarn::platform
