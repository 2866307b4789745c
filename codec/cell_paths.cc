#include "codec/cell_paths.h"

#include <cstdlib>
#include <cstring>

namespace {

// Fastest first, as measured on whole lines in bulk (bench/codec_bench):
// VBMI takes a default line in one block each way, AVX2 in two, SSSE3 in
// four.
constexpr const CellPath* kPaths[] = {
#if defined(__x86_64__) || defined(__i386__)
    &kAvx512VbmiCells, &kAvx2Cells, &kSsse3Cells,
#endif
#if defined(__aarch64__)
    &kNeonCells,
#endif
    &kScalarCells,
};

const CellPath* choose_path() {
#ifdef PELKAN_CELL_PATH_FROM_ENVIRONMENT
  if (const char* forced = std::getenv("PELKAN_CELL_PATH")) {
    for (const CellPath* path : kPaths) {
      if (std::strcmp(path->name, forced) == 0 && path->supported()) return path;
    }
  }
#endif
  for (const CellPath* path : kPaths) {
    if (path->supported()) return path;
  }
  return &kScalarCells;
}

}  // namespace

std::span<const CellPath* const> cell_paths() { return kPaths; }

const CellPath& active_cell_path() {
  static const CellPath* const path = choose_path();
  return *path;
}
