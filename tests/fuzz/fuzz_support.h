// What the fuzz targets share: a home folder of their own for the process, a platform without a
// terminal, and the one place where the outcomes a damaged input may rightly have are told apart
// from the faults the fuzzer is after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/platform.h"
#include "tests/support/offline_services.h"

namespace zarn::fuzz {

// A folder made for this process (with a drive folder C), removed when it ends.
const std::filesystem::path& home();

// Replaces the file with the bytes.
void write_file(const std::filesystem::path& file, std::string_view bytes);

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The services of a run on the in-memory screen, with a key script, on home().
struct Services : test::OfflineServices {
  platform::Dos dos{home()};
  platform::Platform platform() { return platform_on(dos); }
};

// Makes, once for the process, an installation in home() whose current application is `app`,
// and points ZARN_HOME at it for the commands run in the process.
void install_once(const char* app);

// Runs f, taking as expected what a damaged input may rightly end in: a system error or another
// transfer that ends the module, a file failure, the key script used up at a prompt. Anything
// else (another exception, a crash, a sanitizer report, a hang) is left to the fuzzer.
void run_to_an_end(const std::function<void()>& f);

}  // namespace zarn::fuzz
