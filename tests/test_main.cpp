// The main of every test executable: GoogleTest's, run in an environment without the ZARN_
// settings of whoever runs the tests (ZARN_HOME, ZARN_SYNC, ZARN_DRIVE_C, ...), so that the code
// under test reads only what a test sets itself. ZARN_BINARY is the test runner's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  std::vector<std::string> names;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.starts_with("ZARN_") && !v.starts_with("ZARN_BINARY="))
      names.push_back(v.substr(0, v.find('=')));
  }
  for (const std::string& n : names) ::unsetenv(n.c_str());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
