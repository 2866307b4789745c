#include "tests/support/encoded_text.h"

#include <cstdint>

#include "codec/cell_codec.h"
#include "codec/line_format.h"

std::string encoded_line(const std::string& bytes, std::size_t count) {
  char out[kMaxDataLine];
  const auto length = encode_line(reinterpret_cast<const unsigned char*>(bytes.data()), out,
                                  static_cast<std::int16_t>(count));
  return std::string(out, static_cast<std::size_t>(length));
}

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}
