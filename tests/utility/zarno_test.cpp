/*
 * Starts the module through run_modules in two states it must refuse, and checks the result 1 and
 * the message on the screen.
 */
#include "utility/zarno.h"

#include <gtest/gtest.h>

#include "tests/support/test_platform.h"

namespace zarn {
namespace {

int run_zarno(test::TestSession& t) {
  return run_modules(t.session, ModuleKind::O,
                     [](Session& s, ModuleKind) { return utility::make_zarno(s); });
}

TEST(Zarno, UnknownFunctionCodeIsReportedAndEndsTheRun) {
  test::TestSession t;
  // A filled prefix lets the run get as far as the function code; the other test leaves it unset
  // and is stopped with the launcher message.
  t.block().system_prefix = "ZRN";
  t.block().function_code = 77;
  EXPECT_EQ(run_zarno(t), 1);
  EXPECT_EQ(t.row(24), "ERROR >>> Entered ZARNO with function code of  77");
  EXPECT_EQ(t.pf.sound.bells(), 1);
}

TEST(Zarno, WithoutTheLaunchersBlockItRefusesToRun) {
  test::TestSession t;
  t.block().function_code = 9;
  EXPECT_EQ(run_zarno(t), 1);
  EXPECT_EQ(t.row(1), "Must first run ZARN!");
}

}  // namespace
}  // namespace zarn
