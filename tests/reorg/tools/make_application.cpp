// zarn_test_fixture HOME: an installation in the folder HOME whose current application BOOKS has
// been in use for a while, as the main module leaves it: 60 thoughts with texts of one to four
// records and categorizations of every type, of which 10 had their texts rewritten and 20 were
// deleted. The end-to-end tests reorganize it (the program's own keys cannot delete a thought
// yet). Prints the number of thoughts kept.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/dates.h"
#include "tests/support/app_builder.h"
#include "tests/support/folder_platform.h"

int main(int argc, char** argv) {
  using namespace zarn;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s HOME\n", argv[0]);
    return 2;
  }
  const std::filesystem::path home = argv[1];
  std::filesystem::create_directories(home / "C");
  test::FolderPlatform pf(home);
  Session s(pf.platform());
  test::open_installation(s, "BOOKS");
  test::AppBuilder app(s);
  auto text = [](int thought, int lines) {
    std::vector<Text> v;
    for (int l = 1; l <= lines; ++l)
      v.push_back(
          pad("Thought " + std::to_string(thought) + ", line " + std::to_string(l) + ":", 60, '.'));
    return v;
  };
  std::vector<int> thoughts;
  for (int i = 1; i <= 60; ++i) {
    std::vector<test::Categorization> cats = {{"AUTHOR", 'D', "AUTHOR " + std::to_string(i % 7)},
                                              {"PAGES", 'C', std::to_string(100 + i)}};
    if (i % 3 == 0)
      cats.push_back({"READ", 'B', decode_date(date_code(1989, 1 + i % 12, 1 + i % 28))});
    thoughts.push_back(
        app.add_thought(date_code(1990, 1 + i % 12, 1 + i % 28), text(i, 1 + i % 14), cats));
  }
  for (int i = 0; i < 60; i += 6)
    app.rewrite_text(thoughts[static_cast<std::size_t>(i)], text(i + 1, 2 + i % 5));
  int kept = 60;
  for (int i = 1; i < 60; i += 3, --kept) app.delete_thought(thoughts[static_cast<std::size_t>(i)]);
  app.close();
  s.close_all_files();
  std::printf("%d\n", kept);
  return 0;
}
