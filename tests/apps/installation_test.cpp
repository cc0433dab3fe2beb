// The installation files and the home folder as the launcher prepares them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "apps/environment.h"
#include "apps/launcher.h"
#include "apps/run_lock.h"
#include "engine/dictionary.h"
#include "engine/layouts.h"
#include "tests/support/flow.h"

namespace zarn {
namespace {

using namespace engine::layout;
namespace fs = std::filesystem;

TEST(Dictionary, ANewDictionaryHoldsWhatTheModulesRead) {
  test::TempDir dir;
  // Records are 64 bytes long, so the whole-record comparisons below each build a Text of 64
  // bytes.
  platform::RandomFile f(dir.path() / "ZRN20.DB", 64);
  engine::create_dictionary(f);
  EXPECT_EQ(f.records(), 225);
  EXPECT_EQ(engine::dictionary_fault(f), "");

  SystemRecord sys = SystemRecord::parse(f.read(2));
  EXPECT_EQ(sys.current_slot, 0);
  EXPECT_EQ(sys.printer_environment, 100);
  // Text takes the count first: Text(1, 20) is one byte of value 20, and with 63 zero bytes it
  // fills the 64-byte record. A slot of a new dictionary holds no name.
  for (int r = kFirstAppSlot; r <= kLastAppSlot; ++r)
    EXPECT_EQ(f.read(r), Text(1, 20) + Text(63, '\0')) << r;

  // Printer environment 1: a plain printer that takes form feeds, no effects, no translation.
  Text head = f.read(100);
  EXPECT_EQ(trimmed(mid(head, 1, kEnvironmentNameLength)), "PLAIN");
  // Its description whole in its 50 characters, as the environment screens show it.
  EXPECT_EQ(trimmed(mid(head, kEnvironmentDescriptionPos, kEnvironmentDescriptionLength)),
            "PLAIN PRINTER: TEXT AS IS, FORM FEED AT PAGE END");
  EXPECT_EQ(mid(head, kTopOfFormPos, 1), "Y");
  EXPECT_EQ(f.read(101), Text(64, '\0'));
  for (int r = 102; r <= 104; ++r) EXPECT_EQ(f.read(r), Text(64, '\0'));
  // Unlike records 101 to 104 this one is not all zero: its last byte is a blank.
  EXPECT_EQ(f.read(105), Text(63, '\0') + " ");
  // Just the first byte is compared here, so the remaining bytes of records 106 to 112 are left
  // open by this test.
  for (int r = 106; r <= 112; ++r) EXPECT_EQ(byte_at(f.read(r), 1), 0) << "no printer commands";

  // Working positions of the descriptions are 0 in the dictionary.
  for (int n : {65, 66, 67, 68, 71}) {
    // A description's record number is also its object number, so n serves both to read the bytes
    // and to name the object. The file_id of 22 ties these indexes to the main data file, whose
    // own description is record 22.
    auto d = ObjectDescription::from_dictionary(n, f.read(n));
    EXPECT_EQ(d.file_id(), 22);
    EXPECT_EQ(d.root(), 0);
    EXPECT_EQ(d.height(), 0);
    EXPECT_EQ(d.leaf_cursor(), 0);
  }
  EXPECT_EQ(ObjectDescription::from_dictionary(22, f.read(22)).record_length(), 256);
}

TEST(Dictionary, ADamagedDictionaryIsRefusedAndLeftAsItIs) {
  test::Flow flow;
  const fs::path dict = flow.t.pf.home.path() / "ZRN20.DB";
  {
    // The inner block destroys the RandomFile before the size and the bytes are taken, so the
    // snapshot is of the finished file.
    platform::RandomFile f(dict, 64);
    engine::create_dictionary(f);
    f.write(67, Text(64, 'x'));  // the numeric value index's description
  }
  const auto before = fs::file_size(dict);
  std::ifstream in(dict, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration; the {} is the
  // end-of-stream iterator.
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  try {
    flow.run();
    // FAIL returns from the test at once. It does not throw by default, so the handler below sees
    // exceptions from run() alone.
    FAIL() << "the launcher went on with a damaged dictionary";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(
                  "cannot be used: its description of the numeric value index (record 67)"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(fs::file_size(dict), before);
  std::ifstream again(dict, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), bytes);
}

TEST(Dictionary, DescriptionsThatDifferFromZarnsAreRefusedAndLeftAsTheyAre) {
  // Each would pass a looser check and then end every start in a system error (7830, 9330).
  struct Case {
    const char* what;
    // One byte is overwritten. What it means depends on the kind of description: position 23 is
    // the level limit in the date index but the initial allocation in the main data file.
    int record, pos, value;  // the change made to a new dictionary; record 0: the fixture
    const char* says;
  };
  const Case cases[] = {
      {"a node capacity of 0 (the fixture)", 0, 0, 0,
       "its description of the category index (record 65) is not this ZARN's: node capacity 0, not "
       "255"},
      {"a level limit of 1", kDateIndex, 23, 1,
       "the date index (record 71) is not this ZARN's: level limit 1, not 5"},
      {"a cached root", kAlphaValueIndex, 25, 7,
       "the alpha value index (record 68) is not this ZARN's: cached root 7, not 0"},
      {"another initial allocation", kMainDataFile, 23, 10,
       "the main data file (record 22) is not this ZARN's: initial allocation 10, not 40"},
  };
  for (const auto& c : cases) {
    // A new Flow brings a home of its own, so the changes of one case cannot add up with the next.
    // The copy_file below relies on this too, as it fails when the target exists.
    test::Flow flow;
    const fs::path dict = flow.t.pf.home.path() / "ZRN20.DB";
    if (c.record == 0) {
      fs::copy_file(test::fixture("capacity-zero.DB"), dict);
    } else {
      platform::RandomFile f(dict, 64);
      engine::create_dictionary(f);
      Text r = f.read(c.record);
      set_byte(r, c.pos, c.value);
      f.write(c.record, r);
    }
    std::ifstream in(dict, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    try {
      flow.run();
      // ADD_FAILURE rather than FAIL: the loop goes on, and the file is still compared for this
      // case.
      ADD_FAILURE() << c.what << ": the launcher went on";
    } catch (const std::runtime_error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(c.says), std::string::npos) << c.what << ": " << m;
      EXPECT_NE(m.find("It was left as it is"), std::string::npos) << m;
    }
    std::ifstream again(dict, std::ios::binary);
    // Compared inside EXPECT_TRUE, so a failure prints the case's words instead of two binary
    // files.
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(again)), {}) == bytes)
        << c.what << ": it was written";
  }
}

TEST(FormDatabase, BuiltOnceAndReusedUntilTheResourcesChange) {
  test::Flow first;
  first.run();
  const fs::path home = first.t.pf.home.path();
  ASSERT_TRUE(fs::exists(home / "ZARN-SCR.T22"));
  ASSERT_TRUE(fs::exists(home / app::kFormDatabaseStamp));
  first.t.session.close_all_files();

  // Tries a start on a copy of home and returns whether the form database was built. A rebuild
  // lands in the copy, so home changes just by what the test does to its stamp between the calls.
  auto rebuilt = [&] {
    test::TestSession t;
    fs::copy(home, t.pf.home.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    app::fill_handover_block(t.session);
    engine::open_dictionary(t.session);
    return app::ensure_form_database(t.session);
  };
  EXPECT_FALSE(rebuilt());
  // A stamp from other resources (or none, after an interrupted build) builds it again.
  { std::ofstream(home / app::kFormDatabaseStamp) << "0123456789abcdef\r\n"; }
  EXPECT_TRUE(rebuilt());
  fs::remove(home / app::kFormDatabaseStamp);
  EXPECT_TRUE(rebuilt());
}

TEST(FormDatabase, ADamagedFileIsBuiltAgainThoughItsStampMatches) {
  // Each damage left a blank menu, no help or a system error at every start, until the file
  // was deleted by hand.
  auto first_record = [](const fs::path& file, int object) {
    // Record 1 of the file is its header, which gives the first record of an object by number. An
    // object it does not list yields 0.
    const DataFileHeader h = DataFileHeader::parse(platform::RandomFile(file, 256).read(1));
    const HeaderEntry* e = h.find(object);
    return e ? e->first : 0;
  };
  // The file is read and written in whole records of 256 bytes, so one byte is changed by reading
  // its record, setting the byte and writing the record back.
  auto poke = [](const fs::path& file, int r, int pos, int value) {
    platform::RandomFile f(file, 256);
    Text rec = f.read(r);
    set_byte(rec, pos, value);
    f.write(r, rec);
  };
  const std::pair<const char*, std::function<void(const fs::path&)>> damages[] = {
      {"only a header",
       [](const fs::path& p) {
         fs::copy_file(test::fixture("forms-header-only.T22"), p,
                       fs::copy_options::overwrite_existing);
       }},
      {"an index root of level 9",
       [&](const fs::path& p) { poke(p, first_record(p, kAlphaValueIndex), kNodeLevelPos, 9); }},
      {"a text record of another object",
       [&](const fs::path& p) { poke(p, first_record(p, kThoughtFile), kObjectPos, 65); }},
  };
  for (const auto& [what, damage] : damages) {
    test::Flow flow;
    flow.run();
    // The files are closed before the damage, which opens or replaces the same file from outside
    // the session.
    flow.t.session.close_all_files();
    const fs::path forms = flow.t.pf.home.path() / "ZARN-SCR.T22";
    damage(forms);
    // Unlike the helper of the test above, this one copies its result back, so a second call
    // starts from the repaired file. That is what lets the second call show that a sound file is
    // kept.
    auto start = [&] {
      test::TestSession t;
      fs::copy(flow.t.pf.home.path(), t.pf.home.path(),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      app::fill_handover_block(t.session);
      engine::open_dictionary(t.session);
      bool built = app::ensure_form_database(t.session);
      // Closed first, so that the copy back takes files the session has finished with.
      t.session.close_all_files();
      fs::copy(t.pf.home.path(), flow.t.pf.home.path(),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      return built;
    };
    EXPECT_TRUE(start()) << what;
    EXPECT_FALSE(start()) << what << ": built again although sound";
    // The scan codes of F1 to F10 are consecutive, so F1 + 9 is F10.
    flow.keys().key(platform::scan::kF1 + 9);
    flow.run();
    EXPECT_TRUE(flow.row_has(1, "HELP: APPLICATION"))
        << what << ": the help of the application menu";
  }
}

TEST(Launcher, ANewRunKeepsNothingOfAnEarlierOne) {
  // A run restarted through the launcher (as the reorganizer does) has no application open yet:
  // leaving before one is opened must not save a state that was never loaded.
  test::TestSession t;
  // Both traces of an open application are planted by hand; the test fails if fill_handover_block
  // leaves either of them.
  t.block().app_name = "BOOKS";
  t.session.application_open = true;
  app::fill_handover_block(t.session);
  EXPECT_TRUE(t.block().app_name.empty());
  EXPECT_FALSE(t.session.application_open);
}

TEST(Home, DefaultsAndFailures) {
  // The first argument wins and gets "zarn" appended; without it the path goes below the second.
  // Two empty strings must give an empty path, not a relative "zarn".
  EXPECT_EQ(app::default_home("/x/data", "/home/u"), fs::path("/x/data/zarn"));
  EXPECT_EQ(app::default_home(nullptr, "/home/u"), fs::path("/home/u/.local/share/zarn"));
  EXPECT_EQ(app::default_home("", ""), fs::path());

  test::TempDir dir;
  app::Environment env;
  // Neither "new" nor "home" exists yet, so prepare_home has to create the parent folder too.
  env.home = dir.path() / "new" / "home";
  app::prepare_home(env);
  for (const char* d : {"A", "B", "C"}) EXPECT_TRUE(fs::is_directory(env.home / d));

  // A home that cannot be created: a file stands where a folder is needed.
  std::ofstream(dir.path() / "file") << "x";
  // A regular file in the middle of the path makes the creation fail whatever the user's rights,
  // so this holds for root as well.
  env.home = dir.path() / "file" / "home";
  EXPECT_THROW(app::prepare_home(env), std::runtime_error);
}

TEST(Home, OneRunAtATime) {
  test::TempDir dir;
  // The second lock is tried from the same process, so a kind of lock that one process may take
  // twice would not pass.
  app::RunLock first(dir.path());
  EXPECT_THROW(app::RunLock second(dir.path()), std::runtime_error);
}

}  // namespace
}  // namespace zarn
