// One ZARN at a time per application: two installations whose drive C is the same folder cannot
// open the same application at once. The second is refused in the application menu, with the
// file named, and gets the application once the first has left it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/keyboard.h"
#include "tests/support/flow.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using platform::scan::kAltF1;
using platform::scan::kF1;

constexpr char kEsc[] = "\x1b";

std::string bytes_of(const fs::path& p) { return test::file_contents(p); }

// An installation of its own whose drive C is the shared folder.
struct Installation {
  explicit Installation(const fs::path& drive_c) {
    f.t.pf.dos = platform::Dos(f.t.pf.home.path(), {{'C', drive_c}});
  }
  // Names slot 1 BOOKS on drive C in the application menu and leaves the menu on it; a new
  // application is created with the "Y" its question offers.
  void choose_books() {
    f.keys().type("BOOKS\rC\r\r");
    f.keys().type(kEsc);
  }
  test::Flow f;
};

TEST(ApplicationLock, ASecondInstallationIsRefusedUntilTheFirstLeaves) {
  test::TempDir shared;
  const fs::path books = shared.path() / "BOOKS.T22";
  Installation a(shared.path()), b(shared.path());

  a.choose_books();
  a.f.keys().type("\r");  // "OK to Create (Y/N)..?"
  ASSERT_EQ(a.f.run(), std::nullopt);
  ASSERT_EQ(a.f.running, ModuleKind::M);

  // The application menu and back (F9, Esc on BOOKS): the run lets go of its own lock and takes
  // it again, so it opens its own application as before.
  a.f.keys().key(kF1 + 8);
  a.f.keys().type(kEsc);
  ASSERT_EQ(a.f.run_from(ModuleKind::M), std::nullopt);
  ASSERT_EQ(a.f.running, ModuleKind::M) << a.f.t.row(24);

  const std::string before = bytes_of(books);
  b.choose_books();
  ASSERT_EQ(b.f.run(), std::nullopt);
  EXPECT_EQ(b.f.running, ModuleKind::O);
  EXPECT_NE(b.f.find_row("APPLICATIONS"), 0);
  EXPECT_EQ(b.f.t.row(24), "ERROR >>> C:BOOKS.T22 is open in another ZARN");
  EXPECT_EQ(b.f.t.row(25).rfind("Only one ZARN at a time can open ", 0), 0u) << b.f.t.row(25);
  EXPECT_NE(b.f.t.row(25).find("BOOKS.T22"), std::string::npos) << b.f.t.row(25);
  EXPECT_EQ(b.f.find_row("is a new application"), 0);
  EXPECT_TRUE(bytes_of(books) == before) << "the refused run wrote the file";

  // The first leaves ZARN (Alt-F9); the second chooses BOOKS again and opens it.
  a.f.keys().key(kAltF1 + 8);
  ASSERT_EQ(a.f.run_from(ModuleKind::M), 0);
  b.f.keys().type(kEsc);
  ASSERT_EQ(b.f.run_from(ModuleKind::O), std::nullopt);
  EXPECT_EQ(b.f.running, ModuleKind::M) << b.f.t.row(24);
  EXPECT_EQ(b.f.t.block().app_name, "C:BOOKS");

  // Now the first is the one refused.
  ASSERT_EQ(a.f.run(), std::nullopt);
  EXPECT_EQ(a.f.running, ModuleKind::O);
  EXPECT_EQ(a.f.t.row(24), "ERROR >>> C:BOOKS.T22 is open in another ZARN");
}

}  // namespace
}  // namespace zarn
