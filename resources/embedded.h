// The resource source files (screen forms, help texts, message lines) compiled into the binary.
#pragma once

#include <string_view>
#include <vector>

namespace zarn::resources {

struct File {
  std::string_view name;  // file name inside resources/, e.g. "forms.zrs"
  const char* data;
  std::size_t size;
  std::string_view text() const { return {data, size}; }
};

// Every embedded file, sorted by name.
const std::vector<File>& files();

}  // namespace zarn::resources
