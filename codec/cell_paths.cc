#include "codec/cell_paths.h"

#include <cstring>

#include "codec/cells_scalar.h"
#include "codec/cells_x86.h"

namespace {

bool always() { return true; }

constexpr CellPath kPaths[] = {
    {"scalar", always, encode_cells_scalar, decode_cells_scalar, encode_lines_scalar,
     decode_lines_scalar},
#ifdef PELKAN_HAS_X86_PATHS
    {"ssse3", has_ssse3, encode_cells_ssse3, decode_cells_ssse3, encode_lines_ssse3,
     decode_lines_ssse3},
    {"avx2", has_avx2, encode_cells_avx2, decode_cells_avx2, encode_lines_avx2,
     decode_lines_avx2},
    // Whole lines in one block; a line's short last cells go the AVX2 way.
    {"avx512vbmi", has_avx512vbmi, encode_cells_avx2, decode_cells_avx2, encode_lines_vbmi,
     decode_lines_vbmi},
#endif
};

const CellPath& choose_path() {
#ifdef PELKAN_CODEC_PATH
  // A build fixed to one path, for whole-program comparisons.
  for (const CellPath& path : kPaths) {
    if (std::strcmp(path.name, PELKAN_CODEC_PATH) == 0 && path.supported()) return path;
  }
#endif
  // Fastest first, as measured on whole lines in bulk (bench/codec_bench):
  // VBMI takes a default line in one block each way, AVX2 in two, SSSE3 in
  // four.
  for (const char* name : {"avx512vbmi", "avx2", "ssse3"}) {
    for (const CellPath& path : kPaths) {
      if (std::strcmp(path.name, name) == 0 && path.supported()) return path;
    }
  }
  return kPaths[0];
}

}  // namespace

std::span<const CellPath> cell_paths() { return kPaths; }

const CellPath& active_cell_path() {
  static const CellPath& path = choose_path();
  return path;
}
