// Host text conversion: how fast lines of the system's characters become UTF-8 bytes and a UTF-8
// file's lines become the system's characters again (split, encoding told, decoded, cut to rows),
// per byte of the file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/host_text.h"

namespace zarn::bench {
namespace {

// A text of about 1 MiB: 72-character lines of letters, blanks, accented letters and box lines.
std::vector<Text> sample_lines() {
  const Text pattern =
      "Caf\x82 und M\x81sli \xC4\xC4\xB3 the quick brown fox jumps \x84\x94\x81 over it ";
  std::vector<Text> lines;
  for (std::size_t total = 0; total < (1u << 20); total += 74) {
    Text l;
    for (std::size_t i = 0; i < 72; ++i) l += pattern[(i + lines.size()) % pattern.size()];
    lines.push_back(l);
  }
  return lines;
}

void host_text_write_utf8(benchmark::State& state) {
  const std::vector<Text> lines = sample_lines();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    for (const auto& l : lines)
      out += platform::encode_line(l, platform::TextEncoding::Utf8) + Text(platform::kLineEnd);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void host_text_read_utf8(benchmark::State& state) {
  std::string file;
  for (const auto& l : sample_lines())
    file += platform::encode_line(l, platform::TextEncoding::Utf8) + "\r\n";
  for (auto _ : state) {
    platform::LineSplitter split;
    platform::EncodingSniffer sniff;
    std::vector<Text> raw;
    split.feed(file);
    split.finish();
    while (auto l = split.next()) {
      sniff.feed(*l);
      raw.push_back(std::move(*l));
    }
    std::size_t rows = 0;
    for (const auto& l : raw) {
      const platform::DecodedLine d = platform::decode_line(l, sniff.encoding());
      for (std::string_view rest = d.text; !rest.empty(); ++rows)
        rest.remove_prefix(platform::line_cut(rest));
    }
    benchmark::DoNotOptimize(rows);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.size()));
}

BENCHMARK(host_text_write_utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(host_text_read_utf8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zarn::bench
