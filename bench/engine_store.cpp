#include "bench/engine_store.h"

namespace zarn::bench {

bool engine_available() { return false; }
std::unique_ptr<IndexStore> make_engine_store(const IndexShape&) { return nullptr; }
void register_text_workloads(const std::filesystem::path&) {}

}  // namespace zarn::bench
