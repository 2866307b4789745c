// Names each cell path this processor has, one a line, fastest first: the
// values PELKAN_CELL_PATH can force in a build with tests.
#include <cstdio>

#include "codec/cell_paths.h"

int main() {
  for (const CellPath* path : cell_paths()) {
    if (path->supported()) std::printf("%s\n", path->name);
  }
  return 0;
}
