// The subcommands for the shell, run as the real zarn process on an installation made for the
// test: their argument errors, what find gives back (in lines and in JSON), the run lock against
// screen runs both ways, and reorganize --yes.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "apps/run_lock.h"
#include "base/dates.h"
#include "engine/checker.h"
#include "engine/dictionary.h"
#include "engine/layouts.h"
#include "tests/support/app_builder.h"
#include "tests/support/folder_platform.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/test_platform.h"
#include "tests/support/zarn_process.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

// An installation whose current application BOOKS holds four thoughts (and deleted ones).
struct Books {
  // Builds the installation inside the test process, then closes its files, because the tests read
  // them through separate zarn processes. home() can be used here since the member dir is
  // constructed before this body runs.
  Books() {
    test::FolderPlatform pf(home());
    Session s(pf.platform());
    test::open_installation(s, "BOOKS");
    test::AppBuilder app(s);
    // The content types are the engine's own letters: D is text, C a number and B a date, as the
    // JSON test shows. The exchange format uses others, where A is text, N a number and D a date,
    // so the same D means two things in this file.
    dune = app.add_thought(
        date_code(2020, 3, 1), {"Dune by Herbert", "Sand and spice"},
        {{"AUTHOR", 'D', "HERBERT"}, {"PAGES", 'C', "412"}, {"READ", 'B', "01/15/2021"}});
    // This thought and its value NOBODY are deleted below, so a command that still counted it
    // would report five thoughts instead of four.
    const int gone =
        app.add_thought(date_code(2020, 6, 6), {"Deleted soon"}, {{"AUTHOR", 'D', "NOBODY"}});
    // The literal is split after \x81 because b and e are hex digits and would be taken into the
    // escape. Byte 0x81 is the ü that the commands give back in UTF-8 as C3 BC.
    tax = app.add_thought(date_code(2021, 4, 2),
                          {"Tax notes \x81"
                           "ber",
                           "more Tax"},
                          {{"AUTHOR", 'D', "ASIMOV"}, {"PAGES", 'C', "-5"}});
    // It has no AUTHOR, so queries on that category must pass it over, even AUTHOR <> HERBERT.
    plain = app.add_thought(date_code(2019, 5, 5), {"Plain"}, {{"PAGES", 'C', "9"}});
    // A thought without categorizations, made of the lines that are hardest to carry through an
    // export: a coded one (a zero byte, attribute 0x70, length 4, then "bold"), an empty one, and
    // one that starts with two backslashes.
    bare = app.add_thought(date_code(2022, 1, 1), {"first", "second",
                                                   Text(1, '\0') + "\x70\x04"
                                                                   "bold",
                                                   "", "\\\\ a remark"});
    app.delete_thought(gone);
    // Space that only a reorganization gives back.
    for (int i = 0; i < 40; ++i)
      app.delete_thought(
          app.add_thought(date_code(2020, 7, 7), std::vector<Text>(12, Text(70, 'x'))));
    // The application is closed before the session's files, so that what it still has to store can
    // reach them.
    app.close();
    s.close_all_files();
  }
  fs::path home() const { return dir.path(); }
  fs::path data() const { return home() / "BOOKS.T22"; }
  // A second slot, NOTES, whose application holds nothing yet.
  void add_empty_notes() const {
    test::FolderPlatform pf(home());
    Session s(pf.platform());
    test::open_installation(s, "BOOKS");
    // The slot of BOOKS is the pattern: just the name is changed, and the rest of the slot is
    // carried over as it stands. The result goes to the slot after it.
    engine::layout::AppSlot slot =
        engine::layout::AppSlot::parse(engine::read_dictionary(s, engine::layout::kFirstAppSlot));
    slot.name = pad("NOTES", 8);
    engine::write_dictionary(s, engine::layout::kFirstAppSlot + 1, slot.bytes());
    s.close_all_files();
  }
  test::ProcessResult zarn(const std::vector<std::string>& args,
                           const std::string& input = {}) const {
    // Runs the real program to its end with this home; an omitted input means an empty standard
    // input.
    return test::run_zarn_process(args, {{"ZARN_HOME", home().string()}}, input);
  }

  test::TempDir dir;
  // The numbers add_thought returned; find --json reports the same ones as "record".
  int dune = 0, tax = 0, plain = 0, bare = 0;
};

TEST(ShellCommands, BadArgumentsNameTheArgumentAndChangeNothing) {
  Books books;
  // A copy of the data file from before the refused commands, compared once after the last of
  // them.
  const std::string before = test::file_contents(books.data());
  // An output path given to some of the refused commands. It must not exist afterwards, which
  // shows that arguments are checked before the output file is opened.
  const std::string never = (books.home() / "never.txt").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    // A part of the expected error output, not the whole of it.
    std::string message;
  };
  // The limits are tried one past their end: 13 characters against 12 for a value and a text, six
  // --where against five, four --text against three. Dates are taken as month/day/year or as
  // year-month-day. Values are put in capitals before they are judged, so "many" is reported as
  // MANY.
  const std::vector<Case> cases = {
      {{"find", "--from", "13/01/2020"}, 2, "--from 13/01/2020: INVALID MONTH"},
      {{"find", "--from", "2020-02-32"}, 2, "--from 2020-02-32: INVALID DAY"},
      {{"find", "--to", "01/01/1800"}, 2, "--to 01/01/1800: INVALID YEAR"},
      {{"find", "--to", "yesterday"}, 2, "--to yesterday: is not a date"},
      {{"find", "--from", "2021-01-01", "--to", "2020-01-01"},
       2,
       "FROM DATE cannot be greater than TO DATE"},
      {{"find", "--where", "GENRE = SF"}, 2, "--where 'GENRE = SF': category GENRE NOT FOUND"},
      {{"find", "--where", "PAGES = many"}, 2, "MANY is not a number"},
      {{"find", "--where", "READ > soon"}, 2, "SOON is not a date"},
      {{"find", "--where", "AUTHOR ^= X"}, 2, "^= is not an operator"},
      {{"find", "--where", "AUTHOR ="}, 2, "a value must follow ="},
      {{"find", "--where", "= X"}, 2, "no category before the operator"},
      {{"find", "--where", "AUTHOR = ABCDEFGHIJKLM"}, 2, "a value has at most 12 characters"},
      {{"find", "--where"}, 2, "--where needs a value"},
      {{"find", "--where", "A", "--where", "A", "--where", "A", "--where", "A", "--where", "A",
        "--where", "A"},
       2,
       "at most five criteria"},
      {{"find", "--text", "a", "--text", "b", "--text", "c", "--text", "d"},
       2,
       "at most three texts"},
      {{"find", "--text", "thirteen char"}, 2, "a text has at most 12 characters"},
      {{"find", "--json=yes"}, 2, "--json takes no value"},
      {{"find", "--bogus"}, 2, "unknown option --bogus (try zarn find --help)"},
      {{"find", "Dune"}, 2, "unexpected argument Dune"},
      {{"find", "--app", "NOVELS"}, 2, "--app NOVELS: there is no application of this name"},
      {{"reorganize", "--app", "C:BOOKS", "--yes"}, 2, "--app C:BOOKS: there is no application"},
      {{"reorganize", "now"}, 2, "unexpected argument now"},
      {{"apps", "--all"}, 2, "unknown option --all"},
      {{"check"}, 2, "check needs one file name"},
      {{"import"}, 2, "import needs a file name, or - for the standard input"},
      {{"import", "a.txt", "b.txt"}, 2, "unexpected argument b.txt"},
      {{"import", "/nonexistent/in.txt"}, 2, "/nonexistent/in.txt: cannot be read"},
      {{"import", books.data().string()}, 2, "SEQUENTIAL DOS FILES ONLY!"},
      {{"import", "--strict=yes", "-"}, 2, "--strict takes no value"},
      {{"export", "--collection", "--current"}, 2, "--collection and --current exclude each other"},
      {{"export", "--current", "--where", "AUTHOR"}, 2, "--current and a query exclude each other"},
      {{"export", "--lines", "3"}, 2, "--lines 3: write the first and the last line as A-B"},
      {{"export", "--lines", "300-400"}, 2, "MUST BE LESS THAN 255"},
      {{"export", "--lines", "5-3", "-o", never}, 2, "CANNOT BE LESS THAN LINE 5"},
      {{"export", "-o"}, 2, "-o needs a value"},
      {{"export", "-o", "copy.t22"}, 2, "SEQUENTIAL DOS FILES ONLY!"},
      {{"export", "-x"}, 2, "unknown option -x (try zarn export --help)"},
      {{"export", "--where", "GENRE", "-o", never}, 2, "--where 'GENRE': category GENRE NOT FOUND"},
      {{"export", "--app", "NOVELS"}, 2, "--app NOVELS: there is no application of this name"},
      {{"print", "--collection", "--current"}, 2, "--collection and --current exclude each other"},
      {{"print", "--current", "--text", "x"}, 2, "--current and a query exclude each other"},
      {{"print", "-o"}, 2, "-o needs a value"},
      {{"print", "--where", "GENRE", "-o", never}, 2, "--where 'GENRE': category GENRE NOT FOUND"},
      {{"frobnicate"}, 2, "unknown command frobnicate"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const test::ProcessResult r = books.zarn(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // An error must leave the standard output empty, since a script may be reading results from
    // it.
    EXPECT_EQ(r.out, "");
  }
  // One comparison covers the whole table, so a failure here does not tell which of the commands
  // changed the file.
  EXPECT_EQ(test::file_contents(books.data()), before);
  EXPECT_FALSE(fs::exists(never));
}

TEST(ShellCommands, EachCommandTellsItsUsageWithoutTouchingTheHome) {
  test::TempDir dir;
  // The folder does not exist, so --help has to answer before the home is looked for or created.
  const fs::path home = dir.path() / "not-yet";
  for (const char* command : {"apps", "find", "import", "export", "print", "reorganize", "check"}) {
    SCOPED_TRACE(command);
    const test::ProcessResult r =
        test::run_zarn_process({command, "--help"}, {{"ZARN_HOME", home.string()}});
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind with position 0 can match at the start alone, so this asks whether the output begins
    // with the usage line.
    EXPECT_EQ(r.out.rfind(std::string("Usage: zarn ") + command, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Exit status"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(home));
  // Without an installation a command says so, and creates none.
  const test::ProcessResult r = test::run_zarn_process({"find"}, {{"ZARN_HOME", home.string()}});
  // Status 3 is for a command that was given properly but cannot do its work here, as with a held
  // lock, a full disk or a missing printer. Status 2 is for bad arguments, and 1 for cases such as
  // a find without results.
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("ZARN is not set up in " + home.string()), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(home));
}

TEST(ShellCommands, FindGivesTheSelectionsThoughtsInItsOrder) {
  Books books;
  const std::string before = test::file_contents(books.data());
  // One output line of find: date, title and first text line, separated by tabs.
  auto line = [](const char* date, const char* title, const char* first) {
    return std::string(date) + "\t" + title + "\t" + first + "\n";
  };
  // The title is the first categorization given, AUTHOR, although this thought has PAGES and READ
  // too. Without categorizations the title falls back to the date, as for the thought "first"
  // below.
  const std::string dune = line("03/01/2020", "AUTHOR(HERBERT)", "Dune by Herbert");
  const std::string tax = line("04/02/2021", "AUTHOR(ASIMOV)",
                               "Tax notes \xc3\xbc"
                               "ber");
  const std::string plain = line("05/05/2019", "PAGES(9)", "Plain");
  const std::string bare = line("01/01/2022", "Dated 01/01/2022", "first");
  struct Case {
    std::vector<std::string> query;
    std::string out;
  };
  // A query on a category comes in the order of its values, not of the dates: PAGES < 10 gives -5
  // (2021) before 9 (2019). Compared as text, 9 would sort after 10 and be lost. Several --where
  // must hold together, so AUTHOR with PAGES < 0 leaves one thought, while one of several --text
  // is enough, as "nonesuch" with "second" shows.
  const std::vector<Case> cases = {
      {{}, plain + dune + tax + bare},                               // the date index's order
      {{"--from", "2020-03-01", "--to", "04/02/2021"}, dune + tax},  // both ends included
      {{"--where", "PAGES < 10"}, tax + plain},                      // numbers by value: -5 and 9
      {{"--where", "pag >= 100"}, dune},                             // first letters, any case
      {{"--where", "AUTHOR ^ HER"}, dune},
      {{"--where", "AUTHOR <> HERBERT"}, tax},
      {{"--where", "AUTHOR", "--where", "PAGES < 0"}, tax},
      {{"--where", "READ >= 2021-01-15"}, dune},
      {{"--text", "Tax"}, tax},
      {{"--text", "TAX"}, ""},  // case counts
      {{"--text",
        "\xc3\xbc"
        "ber"},
       tax},  // typed in UTF-8
      {{"--text", "nonesuch", "--text", "second"}, bare},
      // A line end counts as a blank: "Dune by Herbert" / "Sand and spice".
      {{"--text", "HerbertSand"}, ""},
      {{"--text", "Herbert Sand"}, dune},
      {{"--text", "second bold"}, bare},  // into a coded line's characters
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"find"};
    args.insert(args.end(), c.query.begin(), c.query.end());
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    const test::ProcessResult r = books.zarn(args);
    EXPECT_EQ(r.out, c.out);
    // Finding nothing is status 1 with empty output, which lets a shell script test the result
    // without reading it.
    EXPECT_EQ(r.status, c.out.empty() ? 1 : 0) << r.err;
  }
  // find is a reading command: the data file must be the same byte for byte after the whole table.
  EXPECT_EQ(test::file_contents(books.data()), before);
}

// The JSON read back by Python, each thought brought to one line of its fields.
std::string parsed_back(const std::string& json) {
  test::TempDir dir;
  const fs::path file = dir.path() / "found.json";
  // The stream is a temporary, destroyed at the end of this statement, so the file is complete and
  // closed before Python opens it.
  std::ofstream(file, std::ios::binary) << json;
  // The script stands in single quotes for the shell and therefore uses double quotes alone. %r
  // keeps the JSON type visible: a number prints as -5, a string as 'ASIMOV'. A categorization
  // without a value would print None.
  const std::string command =
      "python3 -c 'import json,sys\n"
      "for t in json.load(open(sys.argv[1], encoding=\"utf-8\")):\n"
      "  cats = \";\".join(\"%s:%s:%r\" % (c[\"category\"], c[\"type\"], c.get(\"value\")) for c "
      "in t[\"categorizations\"])\n"
      "  print(\"%d|%s|%s|%s|%s\" % (t[\"record\"], t[\"date\"], t[\"title\"], cats, "
      "\"/\".join(t[\"text\"])))' " +
      file.string();
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    // Output that is not valid JSON makes Python exit with an error. The added words then spoil
    // the comparison, so an empty result cannot be mistaken for an empty list.
    if (::pclose(p) != 0) out += "(python3 failed)";
  }
  return out;
}

TEST(ShellCommands, FindJsonReadsBackAsTheThoughts) {
  Books books;
  const test::ProcessResult r = books.zarn({"find", "--json", "--where", "AUTHOR"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The order is that of the AUTHOR values, ASIMOV before HERBERT, though dune is the older
  // thought. Dates come out as year-month-day and PAGES as a real number without quotes.
  EXPECT_EQ(parsed_back(r.out),
            std::to_string(books.tax) +
                "|2021-04-02|AUTHOR(ASIMOV)|AUTHOR:text:'ASIMOV';PAGES:number:-5|Tax notes \xc3\xbc"
                "ber/more Tax\n" +
                std::to_string(books.dune) +
                "|2020-03-01|AUTHOR(HERBERT)|AUTHOR:text:'HERBERT';PAGES:number:412;READ:date:'"
                "2021-01-15'"
                "|Dune by Herbert/Sand and spice\n");
  const test::ProcessResult none = books.zarn({"find", "--json", "--text", "nonesuch"});
  EXPECT_EQ(none.status, 1);
  // A search without results must still print a valid, empty JSON list. With no output at all
  // json.load would fail and parsed_back would return its failure words.
  EXPECT_EQ(parsed_back(none.out), "");
}

// zarn started with its standard input a pipe the test holds, its output read as it comes.
struct Child {
  // Sets up two pipes and starts zarn with its input and output on them; its error output stays
  // that of the test. The parent keeps the write end of the first pipe and the read end of the
  // second.
  Child(const Books& books, const std::vector<std::string>& args) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
    // envp points into these strings, so they have to live until posix_spawn has returned.
    std::vector<std::string> vars = test::child_environment({{"ZARN_HOME", books.home().string()}});
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    const char* binary = std::getenv("ZARN_BINARY");
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // Both arrays must end with a null pointer, as posix_spawn takes no count for them.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added. Closing in[1] there matters: a
    // child that kept the write end of its own input would not see that input end.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid, binary, &actions, nullptr, argv.data(), envp.data()) != 0)
      throw std::runtime_error("spawn");
    // The parent then closes its copies of the child's ends. While it held out[1] open, a read
    // would not report the end of the output after the child has gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to = in[1];
    from = out[0];
  }
  // Reads its output until it holds `text` (or the output ends).
  std::string read_until(const std::string& text) {
    // The text is searched for in all that has come so far, because a prompt may arrive split over
    // two reads.
    std::string got;
    char buf[256];
    while (got.find(text) == std::string::npos) {
      const ssize_t n = ::read(from, buf, sizeof buf);
      // The end of the output and a read error both stop the loop, and the caller gets what was
      // read until then.
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  // Sends the line, ends the child's input, waits for the child and returns its exit status. Both
  // pipe ends are closed on the way, so it can be called once for a Child.
  int answer(const std::string& line) {
    if (::write(to, line.data(), line.size()) < 0) return -1;
    ::close(to);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(from);
    // A child ended by a signal has no exit status and gives -1, which no expected status equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t pid = 0;
  int to = -1, from = -1;
};

TEST(ShellCommands, TheRunLockKeepsCommandsAndScreenRunsApart) {
  Books books;
  {
    // A screen run holds the home folder: every command refuses, and says why.
    app::RunLock screen_run(books.home());
    // The lock is held by the test process itself until the enclosing block ends; the commands run
    // as other processes and must find it taken.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"find"}, {"apps"}, {"export"}, {"reorganize", "--yes"}}) {
      const test::ProcessResult r = books.zarn(args);
      EXPECT_EQ(r.status, 3) << args[0];
      EXPECT_NE(r.err.find("another ZARN is already running on " + books.home().string()),
                std::string::npos)
          << r.err;
    }
  }
  // A command waiting at its question holds it: a screen run refuses, and so does a second command.
  Child waiting(books, {"reorganize"});
  // Waiting for the question is what makes the checks below reliable: once it is shown, the child
  // already holds the lock. Without the wait, the next process could get there first.
  EXPECT_NE(waiting.read_until("[y/N] ").find("Reorganize BOOKS"), std::string::npos);
  // The option --reorganize starts a screen run, unlike the command reorganize. It refuses with
  // status 1, where the commands use 3.
  const test::ProcessResult screen = books.zarn({"--reorganize"});
  EXPECT_EQ(screen.status, 1);
  EXPECT_NE(screen.err.find("another ZARN is already running"), std::string::npos) << screen.err;
  EXPECT_THROW(app::RunLock(books.home()), std::runtime_error);
  // answer returns after the child has ended, so its lock is gone by the time the next line takes
  // it. Declining the question counts as status 1.
  EXPECT_EQ(waiting.answer("n\n"), 1);
  EXPECT_NO_THROW(app::RunLock(books.home()));
}

TEST(ShellCommands, ReorganizeYesLeavesASoundSmallerFileWithTheSameThoughts) {
  Books books;
  // The 40 deleted thoughts of 12 lines with 70 characters left some 33,600 characters of text
  // space behind, enough for the file to shrink.
  const auto before = fs::file_size(books.data());
  const std::string found = books.zarn({"find"}).out;
  // The application is given in small letters and must still be found as BOOKS.
  const test::ProcessResult r = books.zarn({"reorganize", "--app", "books", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("BOOKS: 4 thoughts rebuilt, 0 categorizations not recovered"),
            std::string::npos)
      << r.out;
  EXPECT_LT(fs::file_size(books.data()), before);
  // The reorganizer's work file must not stay behind in the home folder.
  EXPECT_FALSE(fs::exists(books.home() / "WORK.ORG"));
  // The checker reads the file directly, apart from the zarn commands, so damage that find would
  // pass over shows here.
  const engine::CheckReport report =
      engine::check_data_file(books.data(), engine::standard_description_set());
  EXPECT_TRUE(report.sound()) << report.summary();
  // The same lines in the same order: the rebuilt indexes must lead to the thoughts just as the
  // old ones did.
  EXPECT_EQ(books.zarn({"find"}).out, found);
  EXPECT_EQ(books.zarn({"check", books.data().string()}).status, 0);
}

// A file whose second header names a content type in lower case and whose third has a month 13.
constexpr char kFlawedExchange[] =
    "NEW-THOUGHT: DATED:02/03/2004;GENRE,A,SF;\r\n"
    "Kept whole\r\n"
    "NEW-THOUGHT: DATED:02/04/2004;COLOR,a,RED;\r\n"
    "Kept bare\r\n"
    "NEW-THOUGHT: DATED:13/01/2004;\r\n"
    "Bad date\r\n";

TEST(ShellCommands, ImportKeepsAThoughtWithABareHeaderAfterAHeaderError) {
  Books books;
  const fs::path in = books.home() / "in.txt";
  std::ofstream(in, std::ios::binary) << kFlawedExchange;
  const test::ProcessResult r = books.zarn({"import", in.string()});
  // Status 1 although the three thoughts were created, because two of their headers were not taken
  // as written.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "3 thought(s) created in BOOKS\n");
  EXPECT_NE(r.err.find(in.string() + ":3: INVALID CONTENT TYPE (the thought is kept"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(in.string() + ":5: INVALID MONTH"), std::string::npos) << r.err;
  // The first is as its header says; the others are dated today without categorizations, and the
  // category of the failing header was not created.
  EXPECT_EQ(books.zarn({"find", "--from", "2004-01-01", "--to", "2004-12-31"}).out,
            "02/03/2004\tGENRE(SF)\tKept whole\n");
  for (const char* text : {"Kept bare", "Bad date"}) {
    const std::string found = books.zarn({"find", "--text", text}).out;
    // The text stands between a tab and the line end, so it has to be the whole first line of a
    // thought.
    EXPECT_NE(found.find(std::string("\t") + text + "\n"), std::string::npos) << found;
    // A header with an error is dropped as a whole: 02/04/2004 was a valid date ahead of the bad
    // content type, and it is not kept either.
    EXPECT_EQ(found.find("2004"), std::string::npos) << found;
  }
  // An unknown category is an argument error, hence status 2. Status 1 would mean that COLOR
  // exists but nothing matches.
  EXPECT_EQ(books.zarn({"find", "--where", "COLOR"}).status, 2);
  // The imported thoughts are the collection's first, the last imported first.
  const std::string collection =
      books.zarn({"export", "--collection", "--no-headers", "--lines", "1-1"}).out;
  // The 12 is the length of "Kept whole" (10) plus its carriage return and line feed, so the
  // comparison ends with the third imported thought and leaves out the older ones after it.
  EXPECT_EQ(collection.substr(0, collection.find("Kept whole") + 12),
            "Bad date\r\nKept bare\r\nKept whole\r\n");
  EXPECT_TRUE(engine::check_data_file(books.data(), engine::standard_description_set()).sound());
}

TEST(ShellCommands, ImportStrictStopsAtTheFirstHeaderError) {
  Books books;
  // The file name "-" means the standard input, which the messages then call "(standard input)".
  const test::ProcessResult r = books.zarn({"import", "--strict", "-"}, kFlawedExchange);
  EXPECT_EQ(r.status, 1) << r.err;
  // Strict stops the import but does not undo it: the thought ahead of the bad header stays.
  EXPECT_EQ(r.out, "1 thought(s) created in BOOKS\n");
  EXPECT_NE(r.err.find("(standard input):3: INVALID CONTENT TYPE (stopped"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find(":5:"), std::string::npos) << r.err;
  EXPECT_EQ(books.zarn({"find", "--text", "Kept whole"}).status, 0);
  EXPECT_EQ(books.zarn({"find", "--text", "Kept bare"}).status, 1);
  // Nothing imported at all.
  const test::ProcessResult none =
      books.zarn({"import", "--strict", "-"}, "NEW-THOUGHT: COLOR,X,RED;\nLost\n");
  // With nothing created the status is 2; above, where one thought was kept before the error, it
  // is 1.
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "0 thought(s) created in BOOKS\n");
}

// An exchange text of n thoughts, each with a header line and one text line. The word MANY lets
// find pick them out among the thoughts of Books.
std::string many_thoughts(int n) {
  std::string x;
  for (int i = 1; i <= n; ++i)
    x += "NEW-THOUGHT: DATED:02/03/2004;\r\nMANY " + std::to_string(i) + "\r\n";
  return x;
}

// find writes one line for a thought, so the line feeds count the thoughts found.
int found_lines(const test::ProcessResult& r) {
  return static_cast<int>(std::count(r.out.begin(), r.out.end(), '\n'));
}

TEST(ShellCommands, ImportOnAFullDiskKeepsWholeBatchesAndSaysSo) {
  Books books;
  // The second batch of 100 finds the disk full when it goes to the journal.
  const test::ProcessResult r = test::run_zarn_process(
      {"import", "-"},
      {{"ZARN_HOME", books.home().string()}, {"ZARN_TEST_FAULTS", "write:2:ENOSPC:BOOKS.T22J"}},
      many_thoughts(250));
  // The 250 thoughts go in as batches of 100, 100 and 50. The second one fails, so exactly 100
  // must be there: neither a part of the second batch nor any of the third.
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("DISK FULL writing BOOKS.T22: the last step was not stored (100 thought(s) "
                       "stored before it"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(found_lines(books.zarn({"find", "--text", "MANY"})), 100);
  const engine::CheckReport report =
      engine::check_data_file(books.data(), engine::standard_description_set());
  // The failed write must not leave half a step in the file, so it is checked as a whole besides
  // counting.
  EXPECT_TRUE(report.sound()) << report.summary();
}

TEST(ShellCommands, ImportIntoAFullApplicationStopsBeforeTheThoughtWithoutRoom) {
  Books books;
  // Room for a few thoughts more, each keeping records back for its keys.
  test::fill_with_deleted_thoughts(books.data(), 32767 - 2 * engine::kKeyRoom);
  // There are more thoughts here than the room left, so the import has to stop on the way.
  const test::ProcessResult r = books.zarn({"import", "-"}, many_thoughts(250));
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("BOOKS is full: reorganize it or start another application"),
            std::string::npos)
      << r.err;
  // atoi reads the number at the start of the output and stops at the blank after it.
  const int created = std::atoi(r.out.c_str());
  // The exact number depends on how many records a thought takes, so it is bounded instead: some
  // thoughts went in, but not the full 250.
  EXPECT_GT(created, 0) << r.out;
  EXPECT_LT(created, 250) << r.out;
  // What the command reports as created must be what is really stored.
  EXPECT_EQ(found_lines(books.zarn({"find", "--text", "MANY"})), created);
  const engine::CheckReport report =
      engine::check_data_file(books.data(), engine::standard_description_set());
  EXPECT_TRUE(report.sound()) << report.summary();
}

TEST(ShellCommands, ExportThenImportIntoAnEmptyApplicationGivesTheSameThoughts) {
  Books books;
  // The import needs an application without thoughts, so that the export from it can be compared
  // whole.
  books.add_empty_notes();
  const fs::path file = books.home() / "all.txt";
  // With -o the thoughts go to the file and the standard output gets the message; without it, as
  // below, the standard output gets the thoughts themselves.
  const test::ProcessResult out = books.zarn({"export", "--backslash-lines", "-o", file.string()});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, "4 thought(s) exported to " + file.string() + "\n");
  const std::string exported = test::file_contents(file);
  EXPECT_EQ(books.zarn({"export", "--backslash-lines"}).out,
            exported);  // the standard output the same
  // The type letters are those of the exchange format, A, N and D, and the date is written as
  // month/day/year.
  EXPECT_NE(
      exported.find(
          "NEW-THOUGHT: DATED:03/01/2020;AUTHOR,A,HERBERT;PAGES,N,412;READ,D,01/15/2021;\r\n"),
      std::string::npos)
      << exported;
  // The coded line becomes readable: 0x70 is written as 112 and the length as 4, followed by the
  // characters. The empty line after it is written as \^, and the line with two backslashes comes
  // out as it was.
  EXPECT_NE(exported.find("\\^112 4bold\r\n\\^\r\n\\\\ a remark\r\n"), std::string::npos)
      << exported;

  const test::ProcessResult in = books.zarn({"import", "--app", "notes", file.string()});
  ASSERT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(in.out, "4 thought(s) created in NOTES\n");
  // Equal byte for byte, so dates, categorizations, coded lines and the order have all come
  // through the import.
  EXPECT_EQ(books.zarn({"export", "--app", "NOTES", "--backslash-lines"}).out, exported);
  EXPECT_EQ(books.zarn({"find", "--app", "NOTES"}).out, books.zarn({"find"}).out);
  const engine::CheckReport report =
      engine::check_data_file(books.home() / "NOTES.T22", engine::standard_description_set());
  EXPECT_TRUE(report.sound()) << report.summary();
}

TEST(ShellCommands, PrintSendsThePagesToThePrinterOrAPdfAndSaysWhereOrWhyNot) {
  // poppler_missing gives the reason why the PDF cannot be examined, or an empty string when it
  // can. The skip leaves the test at once, so the printer cases below are not run either.
  if (const std::string why = test::poppler_missing(); !why.empty())
    GTEST_SKIP() << "no PDF checks here: " << why;
  Books books;
  const fs::path pdf = books.home() / "dune.pdf";
  test::ProcessResult r = books.zarn({"print", "--where", "AUTHOR = HERBERT", "-o", pdf.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1 thought(s) printed, sent to the PDF file " + pdf.string() + "\n");
  // One page with two lines: the thought's text is printed without its categorizations.
  EXPECT_EQ(test::pdf_pages(pdf),
            (std::vector<std::vector<std::string>>{{"Dune by Herbert", "Sand and spice"}}));

  // Every thought, each on a page of its own, to the printer ZARN_PRINTER names: by default the
  // file LPT1.PRN of the home folder, which gets the printer's bytes.
  r = books.zarn({"print"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "4 thought(s) printed, sent to the file " +
                       (books.home() / "LPT1.PRN").string() + "\n");
  const std::string bytes = test::file_contents(books.home() / "LPT1.PRN");
  // One form feed for each of the four thoughts, so each of them ends its own page.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 4);
  // An empty line stands above the text, and the form feed follows the last line directly.
  EXPECT_NE(bytes.find("\r\n\r\nDune by Herbert\r\nSand and spice\r\n\f"), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    // Empty means that ZARN_PRINTER is not set, so the default printer applies.
    std::string printer;
    int status;
    std::string message;
  };
  // A leading | sends the pages to a shell command, which the message quotes without the bar. The
  // cat reads its whole input first, so the failure comes from the exit status 3 and not from a
  // pipe closed early. A missing current thought is status 1, an unusable printer 3.
  const Case cases[] = {
      {{"print", "--current"}, "", 1, "there is no current thought in BOOKS"},
      {{"print"},
       "|cat > /dev/null; exit 3",
       3,
       "PRINTER NOT AVAILABLE: the command exited with status 3 (the command cat > /dev/null; "
       "exit 3)"},
      {{"print", "-o", (books.home() / "none" / "x.pdf").string()},
       "",
       3,
       "PRINTER NOT AVAILABLE: "},
      {{"print"}, "pdf:", 3, "ZARN_PRINTER=pdf: names nothing to print to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + c.printer);
    std::vector<std::pair<std::string, std::string>> env = {{"ZARN_HOME", books.home().string()}};
    if (!c.printer.empty()) env.emplace_back("ZARN_PRINTER", c.printer);
    r = test::run_zarn_process(c.args, env);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The PDF path lies in a folder that does not exist, and the failed print must not have created
  // it.
  EXPECT_FALSE(fs::exists(books.home() / "none"));
}

TEST(ShellCommands, EachFormatExportedImportsIntoAnEmptyApplicationAsTheSameThoughts) {
  Books books;
  books.add_empty_notes();
  // The export of BOOKS in the exchange format is the measure for the formats below.
  const std::string all_before = books.zarn({"export", "--backslash-lines"}).out;
  for (const char* format : {"json", "jsonl", "csv"}) {
    const fs::path file = books.home() / (std::string("all.") + format);
    const test::ProcessResult out =
        books.zarn({"export", "--format", format, "--backslash-lines", "-o", file.string()});
    ASSERT_EQ(out.status, 0) << format << out.err;
    // The imports go into the same application one after another, so NOTES holds 4, then 8, then
    // 12 thoughts.
    const test::ProcessResult in =
        books.zarn({"import", "--app", "NOTES", "--format", format, file.string()});
    ASSERT_EQ(in.status, 0) << format << in.err;
    EXPECT_EQ(in.out, "4 thought(s) created in NOTES\n") << format;
  }
  // Three imports of the same four thoughts: each of them three times, in the exchange format
  // exactly as the application they came from writes them.
  const std::string notes = books.zarn({"export", "--app", "NOTES", "--backslash-lines"}).out;
  // The sizes are compared rather than the texts, because the copies of a thought need not follow
  // the order of three whole exports put end to end.
  EXPECT_EQ(notes.size(), 3 * all_before.size());
  EXPECT_EQ(books.zarn({"find", "--app", "NOTES", "--json"}).status, 0);
}

TEST(ShellCommands, FormatArgumentsAreCheckedBeforeAnythingIsWritten) {
  Books books;
  // An export folder that already holds a file, to show that the export refuses it and leaves the
  // file alone.
  fs::create_directories(books.home() / "full");
  std::ofstream(books.home() / "full" / "mine.md") << "keep";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The input x of the last case does not exist, yet the message is about the format: the format
  // is judged before the input is opened.
  const std::vector<Case> cases = {
      {{"export", "--format", "yaml"}, "--format yaml: exchange, json, jsonl, csv or markdown"},
      {{"export", "--format", "json", "--no-headers"},
       "--no-headers and --plain are options of the exchange format"},
      {{"export", "--format", "markdown", "-o", (books.home() / "full").string()},
       "the folder is not empty"},
      {{"import", "--format", "markdown", "x"}, "--format markdown: exchange, json, jsonl or csv"},
  };
  for (const Case& c : cases) {
    const test::ProcessResult r = books.zarn(c.args);
    // The third argument is the format name in all four cases, so it serves to tell them apart.
    EXPECT_EQ(r.status, 2) << c.args[2];
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_EQ(test::file_contents(books.home() / "full" / "mine.md"), "keep");
  const fs::path md = books.home() / "md";
  const test::ProcessResult r = books.zarn({"export", "--format", "markdown", "-o", md.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The export creates the folder and writes an index beside the thoughts. A thought's file is
  // named after its date and title, with AUTHOR(HERBERT) turned into AUTHOR-HERBERT.
  EXPECT_TRUE(fs::exists(md / "index.md"));
  EXPECT_TRUE(fs::exists(md / "2020-03-01-AUTHOR-HERBERT.md"));
}

TEST(ShellCommands, AppsListsTheSlotsWithTheCurrentMarked) {
  Books books;
  const test::ProcessResult r = books.zarn({"apps"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The fields are the mark of the current application, slot number, name, data file, number of
  // thoughts and description. The count is 4, so the deleted thoughts are left out.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
            "*\t1\tBOOKS\t" + books.data().string() + "\t4\tMADE FOR A TEST\n");
  // An unused slot is listed too, with a blank in place of the star and no further fields.
  EXPECT_NE(r.out.find(" \t12\t(empty)\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zarn
