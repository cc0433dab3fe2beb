// The print workload: 1,000 thoughts of an application (3 to 10 lines each, every fifth with a
// bold and an underlined line, box-drawing and accented characters among them), the collection
// printed with the default options (each thought on a page of its own) to the PDF printer, a
// file of 1,000 pages, and for comparison to a byte printer's file.
//
// Benchmark names are "print/pdf-1000" and "print/bytes-1000".
#pragma once

#include <filesystem>

namespace zarn::bench {

inline constexpr const char* kPrintPdfName = "print/pdf-1000";
inline constexpr const char* kPrintBytesName = "print/bytes-1000";

void register_print_workload(const std::filesystem::path& folder);

}  // namespace zarn::bench
