// Fuzz target: the bytes a terminal sends, decoded into key reports. The first byte chooses the
// terminal family and whether the kitty protocol is on; the rest arrives in pieces cut at each
// byte 0xFF (as reads from the terminal cut it), every event taken after each piece, and the
// held bytes flushed at the end as a pause in typing would.
#include <cstdint>
#include <string_view>

#include "platform/key_decoder.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn;
  using platform::KeyFlavor;
  if (size == 0) return 0;
  const KeyFlavor flavors[] = {KeyFlavor::xterm, KeyFlavor::rxvt, KeyFlavor::linux_console};
  platform::KeyDecoder d(flavors[data[0] % 3]);
  d.set_kitty_mode((data[0] & 4) != 0);
  auto drain = [&] {
    while (auto e = d.next()) {
      if (e->kind != platform::KeyEvent::Kind::key) continue;
      (void)platform::key_alternative(e->report);
      (void)platform::report_codes(e->report);
      (void)platform::modifier_names(e->mods);
    }
  };
  std::string_view rest = fuzz::bytes_of(data + 1, size - 1);
  while (!rest.empty()) {
    const std::size_t cut = rest.find('\xff');
    d.feed(rest.substr(0, cut));
    drain();
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  d.flush();
  drain();
  return 0;
}
