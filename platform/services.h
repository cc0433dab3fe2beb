// Small platform services: sound, clock, free memory and the printer sink, each with a
// real and a test implementation.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace zarn::platform {

class Sound {
 public:
  struct Event {
    int frequency;  // 0 for the bell
    double ticks;   // duration in clock ticks of 18.2 per second; 0 for the bell
    bool operator==(const Event&) const = default;
  };
  virtual ~Sound() = default;
  virtual void bell() = 0;
  virtual void tone(int frequency, double ticks) = 0;
};

// Records every sound, for tests.
class RecordingSound : public Sound {
 public:
  void bell() override { events.push_back({0, 0}); }
  void tone(int frequency, double ticks) override { events.push_back({frequency, ticks}); }
  int bells() const;
  std::vector<Event> events;
};

struct DateTime {
  int year = 1990, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
};

// The system's local time.
class SystemClock : public Clock {
 public:
  DateTime now() const override;
};

// A clock that shows whatever the test sets.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime t = {}) : t_(t) {}
  DateTime now() const override { return t_; }
  void set(DateTime t) { t_ = t; }

 private:
  DateTime t_;
};

// The free working memory query, in bytes.
class Memory {
 public:
  explicit Memory(long free_bytes = 512L * 1024) : free_(free_bytes) {}
  long free_bytes() const { return free_; }
  void set_free_bytes(long n) { free_ = n; }

 private:
  long free_;
};

// A stretch of a printed line in one set of print effects (PagePrinter's bits); its characters
// in code page 437.
struct PrintedRun {
  int effects = 0;
  Text text;
  bool operator==(const PrintedRun&) const = default;
};

// A printer that is given pages rather than bytes (the PDF printer): each printed line with its
// number on the page (1-based) and its characters in the effects they print in, the printer
// commands by name, and the end of each page with the page's length in lines. It gets none of
// the bytes a byte printer gets: no escape sequences, no character set, no empty lines. A call is
// false when the printer cannot take it; what it took stays taken.
class PagePrinter {
 public:
  static constexpr int kBlink = 1, kReverse = 2, kBold = 4, kUnderline = 8;
  virtual ~PagePrinter() = default;
  virtual bool line(int number, const std::vector<PrintedRun>& runs) = 0;
  virtual bool command(std::string_view name) = 0;
  virtual bool end_page(int page_length) = 0;
};

// The printer sink ("LPT1:"): bytes are sent as they are. A job's bytes go out with write and end
// with close; the sink is opened by the first write after a close. A printer that cannot take the
// bytes fails the write; what was sent before stays sent.
class Printer {
 public:
  // Asked after each short wait in which the printer took nothing (a write or close waiting for
  // it): true gives up the wait (the job's Esc).
  using Interrupted = std::function<bool()>;
  virtual ~Printer() = default;
  // False when the printer could not be opened or did not take the bytes.
  virtual bool write(std::string_view bytes, const Interrupted& interrupted = {}) = 0;
  // Ends what was sent; false when closing failed (a command that exited with an error, too).
  // Nothing to do, and true, when nothing was sent since the last close.
  virtual bool close(const Interrupted& interrupted = {}) = 0;
  // The page side of a printer that takes pages instead of bytes; none for a byte printer.
  virtual PagePrinter* pages() { return nullptr; }
  // True when what was sent is known to be printed only once close() succeeds (a command may
  // still fail; a PDF is written whole at the close); false when each write that succeeded put
  // its bytes where they go.
  virtual bool delivers_at_close() const { return false; }
  // Where the pages go, for the user: "the file NAME", "the command CMD"; empty when unknown.
  virtual std::string destination() const { return {}; }
  // Why the last write or close failed, for the user; empty when unknown.
  virtual std::string problem() const { return {}; }
};

// Collects printed bytes, for tests. A printer that is not online fails every write; one with
// failing_close fails the close of what was sent. With a printer to pass them through to (a real
// one, for tests of its failures), the bytes go there too and its answers count, and so do its
// pages. A page printer given as page_printer takes the pages of a formatter instead of bytes.
class RecordingPrinter : public Printer {
 public:
  bool write(std::string_view bytes, const Interrupted& interrupted = {}) override {
    if (!online) return false;
    if (through && !through->write(bytes, interrupted)) return false;
    output.append(bytes);
    open = true;
    return true;
  }
  bool close(const Interrupted& interrupted = {}) override {
    const bool was_open = open;
    open = false;
    if (was_open) ++closes;
    const bool passed = !through || through->close(interrupted);
    return !(was_open && failing_close) && passed;
  }
  PagePrinter* pages() override { return through ? through->pages() : page_printer; }
  bool delivers_at_close() const override {
    return through ? through->delivers_at_close() : at_close;
  }
  std::string destination() const override { return through ? through->destination() : where; }
  Printer* through = nullptr;
  PagePrinter* page_printer = nullptr;
  bool online = true;
  bool failing_close = false;
  bool at_close = false;  // delivers_at_close()
  std::string where;      // destination()
  bool open = false;
  int closes = 0;  // closes that ended a job's bytes
  Text output;
};

// Records what a formatter gives a page printer, for tests: each page's lines as they came.
class RecordingPages : public PagePrinter {
 public:
  struct Line {
    int number;
    std::vector<PrintedRun> runs;
    bool operator==(const Line&) const = default;
  };
  struct Page {
    std::vector<Line> lines;
    int length = 0;  // 0 while the page is not ended
  };
  bool line(int number, const std::vector<PrintedRun>& runs) override {
    if (pages.empty() || pages.back().length) pages.emplace_back();
    pages.back().lines.push_back({number, runs});
    return online;
  }
  bool command(std::string_view name) override {
    commands.emplace_back(name);
    return online;
  }
  bool end_page(int page_length) override {
    if (pages.empty() || pages.back().length) pages.emplace_back();
    pages.back().length = page_length;
    return online;
  }
  std::vector<Page> pages;
  std::vector<std::string> commands;
  bool online = true;
};

}  // namespace zarn::platform
