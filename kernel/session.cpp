/*
 * Stores each step of work before a key is waited for, and moves data files between open, released
 * and closed. Keys other than Esc that esc_pending() takes from the keyboard go into a queue,
 * which inkey() and poll_key() empty before asking the keyboard again. release_file() parks a
 * committed file under its host path, where open_data_file() can take it back. commit_step()
 * reaches only the numbered files, so a file must be committed before it is parked.
 */
#include "kernel/session.h"

#include <optional>

#include "platform/dos.h"

namespace zarn {

Session::Session(platform::Platform p, Settings s) : pf(p), settings(std::move(s)) {
  // The callback holds this session's address, so the destructor must take it off the display,
  // which outlives the session.
  pf.display.on_bell = [this] { pf.sound.bell(); };
}

Session::~Session() { pf.display.on_bell = nullptr; }

std::optional<Text> Session::inkey(int timeout_ms) {
  commit_step();
  pf.display.present();
  if (auto k = poll_typed_ahead()) return k;
  return pf.keyboard.wait(timeout_ms);
}

std::optional<Text> Session::poll_key() {
  if (auto k = poll_typed_ahead()) return k;
  return pf.keyboard.poll();
}

bool Session::esc_pending() {
  auto k = pf.keyboard.poll();
  if (!k) return false;
  if (*k == "\x1b") return true;
  // As a keyboard buffer would, keep a few keys; more than that are lost.
  if (typed_ahead_.size() < kTypeAhead) typed_ahead_.push_back(std::move(*k));
  return false;
}

std::optional<Text> Session::poll_typed_ahead() {
  if (typed_ahead_.empty()) return std::nullopt;
  Text k = std::move(typed_ahead_.front());
  typed_ahead_.pop_front();
  return k;
}

Text Session::wait_key() {
  for (;;) {
    if (auto k = inkey(-1)) return *k;
  }
}

void Session::commit_step() {
  for (auto& f : files)
    if (f) f->commit();
  // Reached only when every commit succeeded: a throw leaves the text in place for run_modules()
  // to move into kept_text.
  step_text.clear();
}

void Session::discard_step() {
  for (auto& f : files)
    if (f) f->discard();
  step_text.clear();
}

std::unique_ptr<platform::RandomFile> Session::open_data_file(std::string_view name, int reclen) {
  const std::string path = dos().resolve(name).string();
  if (auto i = released_.find(path); i != released_.end()) {
    auto kept = std::move(i->second);
    // Taken off the map before the checks, so a file that fails them is closed at the end of this
    // block, before the path is opened anew.
    released_.erase(i);
    if (kept->record_length() == reclen && kept->still_at_its_path()) return kept;
  }
  auto f = dos().open_random(name, reclen);
  f->hold_writes(settings.sync);
  return f;
}

void Session::release_file(int f) {
  if (f < 1 || f > 4 || !files[static_cast<std::size_t>(f)]) return;
  auto& file = files[static_cast<std::size_t>(f)];
  file->commit();
  released_[file->path().string()] = std::move(file);
  file_names[static_cast<std::size_t>(f)].clear();
}

void Session::close_released_file(std::string_view dos_name) {
  released_.erase(dos().resolve(dos_name).string());
}

void Session::close_file(int f) {
  if (f < 1 || f > 4) return;
  if (auto& file = files[static_cast<std::size_t>(f)]) file->commit();
  files[static_cast<std::size_t>(f)].reset();
  file_names[static_cast<std::size_t>(f)].clear();
}

void Session::close_all_files() {
  try {
    commit_step();
  } catch (...) {
    drop_all_files();
    throw;
  }
  // Each file made lasting and its journal removed; a failure is told once every file is closed.
  std::optional<platform::DosError> failure;
  auto close = [&](std::unique_ptr<platform::RandomFile>& f) {
    if (!f) return;
    try {
      f->close_journal();
    } catch (const platform::DosError& e) {
      // Only the first failure is kept; the remaining files are still closed.
      if (!failure) failure = e;
    }
    f.reset();
  };
  for (auto& [path, f] : released_) close(f);
  for (auto& f : files) close(f);
  drop_all_files();
  if (failure) throw *failure;
}

void Session::drop_all_files() {
  released_.clear();
  for (auto& f : files) f.reset();
  application_lock.reset();  // no application is open any more
  for (auto& n : file_names) n.clear();
}

void Session::reset() {
  // Comes first: if closing throws, the block and the typed-ahead keys are left as they were.
  close_all_files();
  block = HandoverBlock{};
  typed_ahead_.clear();
}

}  // namespace zarn
