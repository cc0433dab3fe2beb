#include "engine/record_io.h"

#include <algorithm>
#include <utility>

#include "engine/engine_errors.h"

namespace zarn::engine {

RecordIo::RecordIo(Session& s, std::function<void(int)> fail) : s_(s), fail_(std::move(fail)) {}

platform::RandomFile& RecordIo::file(int f) {
  if (f < 1 || f > 4 || !s_.files[static_cast<std::size_t>(f)]) fail_(err::kNoFileOpen);
  return *s_.files[static_cast<std::size_t>(f)];
}

int RecordIo::buffer_length(int f) {
  int reclen = file(f).record_length();
  return reclen == 256 ? 255 : reclen;
}

int RecordIo::records(int f) {
  auto& rf = file(f);
  auto& k = known_[static_cast<std::size_t>(f)];
  if (k.file != &rf) {
    k.file = &rf;
    k.records = static_cast<int>(std::min<long>(rf.records(), 32767));
  }
  return k.records;
}

bool RecordIo::in_file(int f, int r) {
  if (r < 1) return false;
  if (r <= records(f)) return true;
  // The file may have grown through another path: look again before refusing.
  auto& k = known_[static_cast<std::size_t>(f)];
  k.records = static_cast<int>(std::min<long>(file(f).records(), 32767));
  return r <= k.records;
}

const Text& RecordIo::read(int f, int r) { return transfer(Op::Read, f, r); }

void RecordIo::write(int f, int r, std::string_view data, char fill) {
  transfer(Op::Write, f, r, data, fill);
}

const Text& RecordIo::transfer(Op op, int f, int r, std::string_view data, char fill) {
  auto& rf = file(f);
  Text& buf = s_.block.field_buffer[static_cast<std::size_t>(f)];
  auto len = static_cast<std::size_t>(buffer_length(f));
  switch (op) {
    case Op::Read: {
      if (!in_file(f, r)) fail_(err::kRecordRange);
      Text rec = rf.read(r);
      ++reads_;
      buf.assign(rec, 0, len);
      return buf;
    }
    case Op::Write: {
      if (r < 1 || r > 32767) fail_(err::kRecordRange);
      buf.assign(data.substr(0, len));
      buf.resize(len, fill);
      rf.write(r, buf);
      ++writes_;
      auto& k = known_[static_cast<std::size_t>(f)];
      if (k.file == &rf) k.records = std::max(k.records, r);
      return buf;
    }
  }
  fail_(err::kTransfer);
  return buf;
}

void RecordIo::forget(int f) {
  if (f >= 0 && f <= 4) known_[static_cast<std::size_t>(f)] = Known{};
}

}  // namespace zarn::engine
