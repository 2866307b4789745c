#include "console/terminal_keys.h"

namespace {

// A sequence longer than this is not a key; what follows is taken as keys
// of its own, so a stray ESC cannot swallow a whole pasted line.
constexpr std::size_t kLongestSequence = 32;

bool in_range(char c, int low, int high) {
  const auto code = static_cast<unsigned char>(c);
  return code >= low && code <= high;
}

std::size_t control_sequence_length(std::string_view bytes) {
  // bytes begins with ESC [.
  if (bytes.size() < 3) return 0;
  if (bytes[2] == '[') return bytes.size() < 4 ? 0 : 4;  // ESC [ [ A: F1 on a console
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    if (in_range(bytes[i], 0x40, 0x7E)) return i + 1;
    // Not part of a sequence (a control byte, or one beyond ASCII): the
    // sequence is cut short there, and that byte is a key of its own.
    if (!in_range(bytes[i], 0x20, 0x3F) || i + 1 == kLongestSequence) return i;
  }
  return 0;
}

}  // namespace

std::size_t escape_sequence_length(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  switch (bytes[1]) {
    case '[':
      return control_sequence_length(bytes);
    case 'O':
      return bytes.size() < 3 ? 0 : 3;
    case kEscape: {
      // Alt with a key that is itself a sequence: ESC ESC [ A.
      const std::size_t inner = escape_sequence_length(bytes.substr(1));
      return inner == 0 ? 0 : 1 + inner;
    }
    default:
      return 2;
  }
}
