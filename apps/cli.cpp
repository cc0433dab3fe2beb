#include "apps/cli.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "apps/keys_command.h"
#include "apps/screen_test_command.h"

namespace zarn::app {

namespace {

const char* kHelp =
    "Usage: zarn [OPTION]\n"
    "A personal text database of thoughts on an 80 x 25 text screen.\n"
    "\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--keys") == 0) return run_keys_command();
    if (std::strcmp(argv[i], "--show-codes") == 0) {
      bool mono = i + 1 < argc && std::strcmp(argv[i + 1], "--mono") == 0;
      return run_screen_test_command(mono ? "M" : "C");
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("zarn %s\n", ZARN_VERSION);
      return 0;
    }
    std::fprintf(stderr, "zarn: unknown option %s (try zarn --help)\n", argv[i]);
    return 2;
  }
  return 0;
}

}  // namespace zarn::app
