// Fuzz target: the editor's commands on a text read from a file. Each input holds a key script and
// a file: the editor loads the file with Ctrl-L (as a host text file, or as a saved text when the
// script's first byte is odd), then plays the script (its Ctrl and Alt commands, line commands,
// reformatting, saving and loading again), and the text it leaves is stored as a new thought of
// the application BOOKS, which must take it: a line the editor leaves that no thought record can
// hold aborts, for the fuzzer to keep, as a crash, a hang or a sanitizer report does.
//
// Input: two bytes (low first) giving the length of the key script, the script, then the file.
// In the script a zero byte and the byte after it are one extended key (NUL and its scan code);
// every other byte is a key of its own. ZARN_FUZZ_SHOW=1 shows the screen and the lines stored.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "apps/launcher.h"
#include "editor/editor.h"
#include "engine/record_manager.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/app_builder.h"

namespace zarn {
namespace {

constexpr std::size_t kMostKeys = 4096;  // keeps one input's work small

// The key reports of the script.
std::vector<Text> keys_of(std::string_view script) {
  std::vector<Text> keys;
  for (std::size_t i = 0; i < script.size() && keys.size() < kMostKeys; ++i) {
    if (script[i] == '\0' && i + 1 < script.size()) {
      keys.push_back(Text(1, '\0') + script[i + 1]);
      ++i;
    } else {
      keys.emplace_back(1, script[i]);
    }
  }
  return keys;
}

void edit(fuzz::Services& pf, Session& s, const std::vector<Text>& keys, bool saved_text) {
  app::fill_handover_block(s);
  test::open_installation(s, "BOOKS");
  HandoverBlock& b = s.block;
  b.text_first = b.text_last = b.edit_top = 1;
  b.text_limit = kLineLimit;
  b.edit_mode = "W";
  b.mode_title = "NEW-THOUGHT";
  b.left_margin = 1;
  b.right_margin = 80;
  b.tab_stops = "\x0A\x14\x1E\x28\x32\x3C\x46";
  if (b.alt_keys.empty()) b.alt_keys = "ABCDEFGHIJKL";
  engine::RecordManager rm(s, module_setting(ModuleKind::M).records);
  screen::Screen scr(s, rm, module_setting(ModuleKind::M).screen);
  editor::Editor ed(s, scr);
  // Ctrl-L and the file's name at its prompt, then the script; Esc leaves the editor.
  pf.keys.push("\x0c");
  pf.keys.type(saved_text ? "IN.SAV" : "IN.TXT");
  pf.keys.push("\r");
  for (const Text& k : keys) pf.keys.push(k);
  pf.keys.push("\x1b");
  fuzz::run_to_an_end([&] { ed.edit(); });
}

// The edited text, as a new thought stores it: trailing empty lines dropped.
std::vector<Text> edited_text(const HandoverBlock& b) {
  int last = std::min(b.text_last, kLineLimit);
  while (last > 0 && b.pool[last].empty()) --last;
  std::vector<Text> lines;
  for (int i = 1; i <= last; ++i) lines.push_back(b.pool[i]);
  return lines;
}

void store(Session& s, const std::vector<Text>& lines) {
  if (lines.empty()) return;
  test::AppBuilder app(s);
  try {
    app.add_thought(100, lines);
  } catch (const Transfer& t) {
    if (t.error_code != 0) std::abort();  // the editor left a text no thought can hold
    throw;
  }
}

}  // namespace
}  // namespace zarn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn;
  const std::string_view input = fuzz::bytes_of(data, size);
  if (input.size() < 2) return 0;
  const std::size_t n =
      std::min<std::size_t>(input.size() - 2, static_cast<unsigned char>(input[0]) +
                                                  256u * static_cast<unsigned char>(input[1]));
  const std::string_view script = input.substr(2, n), file = input.substr(2 + n);
  // Each input starts from an empty home: the script may have saved or deleted any file there.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(fuzz::home(), ec))
    if (e.is_regular_file(ec)) std::filesystem::remove(e.path(), ec);
  const bool saved_text = !script.empty() && (static_cast<unsigned char>(script[0]) & 1);
  fuzz::write_file(fuzz::home() / (saved_text ? "IN.SAV" : "IN.TXT"), file);
  fuzz::Services pf;
  Session s(pf.platform());
  edit(pf, s, keys_of(script), saved_text);
  const std::vector<Text> lines = edited_text(s.block);
  if (std::getenv("ZARN_FUZZ_SHOW")) {
    for (int r = 1; r <= 25; ++r) {
      std::string row;
      for (int c = 1; c <= 80; ++c)
        row += static_cast<char>(pf.display.read_byte(platform::Display::offset(r, c)));
      std::fprintf(stderr, "|%s|\n", row.c_str());
    }
    std::fprintf(stderr, "%zu lines to store\n", lines.size());
  }
  fuzz::run_to_an_end([&] { s.close_all_files(); });
  fuzz::run_to_an_end([&] {
    Session t(pf.platform());
    test::open_installation(t, "BOOKS");
    store(t, lines);
    t.close_all_files();
  });
  return 0;
}
