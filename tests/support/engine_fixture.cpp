/*
 * Sets up a session with a dictionary open on file number 1 and builds record managers over it,
 * either on first use or afresh at a hand-over. The block and open files belong to the session, so
 * they outlast a replaced manager. Methods that look at or change file bytes commit the step under
 * way first, then open the file separately by its host path. The last two functions run a callable
 * and check the error report it leaves on the screen.
 */
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/object_descriptions.h"
#include "kernel/system_error.h"

namespace zarn::test {

void launcher_block(Session& s, const Text& app_name, bool write_dictionary) {
  auto& b = s.block;
  b.system_prefix = "ZRN";
  b.app_name = app_name;
  b.pool_bounds = kInitialPoolBounds;
  b.pool[0] = "TOP";
  b.engine_options = {};
  auto dict =
      s.dos().open_random(b.system_prefix + "20.DB", engine::layout::kDictionaryRecordLength);
  if (write_dictionary) engine::write_object_descriptions(*dict);
  // The descriptions are written before this move, because dict no longer holds the file
  // afterwards.
  s.files[1] = std::move(dict);
  b.slot_table[1] = 1;
  b.field_buffer[1] = Text(engine::layout::kDictionaryRecordLength, '\0');
}

EngineSession::EngineSession(ModuleKind kind, Text app) : module(kind), app_name(std::move(app)) {
  launcher_block(session, app_name);
}

std::unique_ptr<engine::RecordManager> EngineSession::new_manager() {
  return std::make_unique<engine::RecordManager>(session, setting().records);
}

engine::RecordManager& EngineSession::rm() {
  if (!rm_) rm_ = new_manager();
  return *rm_;
}

engine::RecordManager& EngineSession::handover(ModuleKind next) {
  module = next;
  rm_ = new_manager();
  return *rm_;
}

void EngineSession::set_description(int n, const Text& record) {
  session.files[1]->write(n, record);
}

void EngineSession::trust_cache(bool on) { block().engine_options.trusts_caches = on; }

std::filesystem::path EngineSession::path(std::string_view dos_name) const {
  return pf.dos.resolve(dos_name);
}

// Committing changes the session, so the const_cast lets the const readers below do it too.
void EngineSession::end_step() const { const_cast<Session&>(session).commit_step(); }

std::string EngineSession::file_bytes(std::string_view dos_name) const {
  end_step();
  return file_contents(path(dos_name));
}

std::string EngineSession::disk_record(std::string_view dos_name, int r, int reclen) const {
  end_step();
  std::ifstream in(path(dos_name), std::ios::binary);
  // Records count from 1: with reclen 256, record 3 starts at byte 512.
  in.seekg(static_cast<std::streamoff>(r - 1) * reclen);
  std::string rec(static_cast<std::size_t>(reclen), '\0');
  in.read(rec.data(), reclen);
  // A record cut off by the end of the file comes back shorter than reclen, and one wholly past it
  // comes back empty.
  rec.resize(static_cast<std::size_t>(in.gcount()));
  return rec;
}

void EngineSession::poke(std::string_view dos_name, int r, int pos, std::string_view bytes,
                         int reclen) {
  end_step();
  // Opening with in and out together keeps the existing bytes and does not create a file. Record
  // 2, pos 5 at reclen 256 is byte offset 260.
  std::fstream f(path(dos_name), std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(r - 1) * reclen + (pos - 1));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string system_error_of(EngineSession& es, const std::function<void()>& f) {
  try {
    f();
  } catch (const Transfer& t) {
    EXPECT_EQ(t.kind, Transfer::Kind::End);
    EXPECT_EQ(t.exit_status, 1);
    return es.row(24);
  }
  ADD_FAILURE() << "no system error";
  return {};
}

void expect_system_error(EngineSession& es, int code, int object, const std::function<void()>& f) {
  EXPECT_EQ(system_error_of(es, f), system_error_text(code, object));
}

}  // namespace zarn::test
