// Test doubles for a whole session: the in-memory screen, a key script, recorded sound and printer
// output, a settable clock and memory, and a temporary home folder with drives A, B and C.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "kernel/session.h"
#include "platform/platform.h"
#include "tests/support/offline_services.h"
#include "tests/support/screen_probe.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {

struct TestPlatform : OfflineServices {
  TestPlatform();
  TempDir home;
  platform::Dos dos;
  platform::Platform platform() { return platform_on(dos); }
};

// The host path of a file in tests/fixtures.
std::filesystem::path fixture(std::string_view name);

// Every byte of a host file ("" when it cannot be read).
std::string file_contents(const std::filesystem::path& p);

// Every byte waiting on a non-blocking descriptor (a pipe's reading end), without waiting for more.
std::string waiting_bytes(int fd);

// A session on a test platform.
struct TestSession {
  TestSession() : session(pf.platform()) {}
  TestPlatform pf;
  Session session;
  HandoverBlock& block() { return session.block; }
  ScreenProbe screen() const { return ScreenProbe(pf.display); }
  // Row r of the screen as it looks (see ScreenProbe).
  std::string row(int r) const { return screen().row(r); }
};

}  // namespace zarn::test
