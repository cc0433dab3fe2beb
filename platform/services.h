// Small platform services: sound, clock, free memory and the printer sink, each with a
// real and a test implementation.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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

// The printer sink ("LPT1:"): bytes are sent as they are. A job's bytes go out with write and end
// with close; the sink is opened by the first write after a close. A printer that cannot take the
// bytes fails the write; what was sent before stays sent.
class Printer {
 public:
  // Asked while a write or close waits for the printer: true gives up the wait (the job's Esc).
  using Interrupted = std::function<bool()>;
  virtual ~Printer() = default;
  // False when the printer could not be opened or did not take the bytes.
  virtual bool write(std::string_view bytes, const Interrupted& interrupted = {}) = 0;
  // Ends what was sent; false when closing failed (a command that exited with an error, too).
  // Nothing to do, and true, when nothing was sent since the last close.
  virtual bool close(const Interrupted& interrupted = {}) = 0;
};

// Collects printed bytes, for tests. A printer that is not online fails every write; one with
// failing_close fails the close of what was sent. With a printer to pass them through to (a real
// one, for tests of its failures), the bytes go there too and its answers count.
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
  Printer* through = nullptr;
  bool online = true;
  bool failing_close = false;
  bool open = false;
  int closes = 0;  // closes that ended a job's bytes
  Text output;
};

}  // namespace zarn::platform
