#include "kernel/session.h"

namespace zarn {

const char* module_name(ModuleKind k) {
  switch (k) {
    case ModuleKind::Launcher: return "ZARN";
    case ModuleKind::M: return "ZARNM";
    case ModuleKind::O: return "ZARNO";
    case ModuleKind::R: return "ZARNR";
  }
  return "?";
}

Session::Session(platform::Platform p, Settings s) : pf(p), settings(std::move(s)) {
  pf.display.on_bell = [this] { pf.sound.bell(); };
}

Session::~Session() { pf.display.on_bell = nullptr; }

std::optional<Text> Session::inkey(int timeout_ms) {
  pf.display.present();
  return pf.keyboard.wait(timeout_ms);
}

Text Session::wait_key() {
  for (;;) {
    if (auto k = inkey(-1)) return *k;
  }
}

void Session::close_file(int f) {
  if (f < 1 || f > 4) return;
  files[static_cast<std::size_t>(f)].reset();
  file_names[static_cast<std::size_t>(f)].clear();
}

void Session::close_all_files() {
  for (auto& f : files) f.reset();
  for (auto& n : file_names) n.clear();
}

void Session::reset() {
  close_all_files();
  block = HandoverBlock{};
}

}  // namespace zarn
