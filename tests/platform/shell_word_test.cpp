/*
 * Checks how shell_word() turns a path into a single word for a POSIX shell, with the home folder
 * shortened to a tilde and quotes added only where a character needs them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/dos.h"

namespace zarn::platform {
namespace {

TEST(ShellWord, APathAsAUserTypesIt) {
  const char* old = std::getenv("HOME");
  // Copied before setenv(), which may invalidate the pointer getenv() returned.
  const std::string saved = old ? old : "";
  ::setenv("HOME", "/home/ann", 1);
  // The tilde stays outside the quotes, as a shell does not expand a quoted one; /home/annex
  // shares only leading letters with the home folder and stays whole.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/ann/.local/share/zarn/BOOKS.T22", "~/.local/share/zarn/BOOKS.T22"},
      {"/srv/zarn/B/BOOKS.T22", "/srv/zarn/B/BOOKS.T22"},
      {"/home/ann/my data/BOOKS.T22", "~/'my data/BOOKS.T22'"},
      {"/tmp/it's/A.T22", "'/tmp/it'\\''s/A.T22'"},
      {"/tmp/$X/A.T22", "'/tmp/$X/A.T22'"},
      {"/home/annex/A.T22", "/home/annex/A.T22"},
  };
  for (const auto& [path, word] : cases) EXPECT_EQ(shell_word(path), word) << path;
  if (old) ::setenv("HOME", saved.c_str(), 1);
  else ::unsetenv("HOME");
}

}  // namespace
}  // namespace zarn::platform
