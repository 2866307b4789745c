/*
 * Builds the text that encoder tests expect. `encoded_line` runs the codec itself; `base64` packs
 * the bits with its own loop. `base64_lines` cuts that text up, adding no line for empty input.
 */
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
  // Without `i / 251` the bytes would repeat every 256: byte 256 is 1, byte 0 is 0.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

std::string base64(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const auto byte = k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u;
      bits = bits << 8 | byte;
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // The one byte 0x4D gives bits 0x4D0000, so indices 19 and 16, then two pads.
      text += k <= n ? kBase64Alphabet[bits >> (18 - 6 * k) & 63] : kBase64Pad;
    }
  }
  return text;
}

std::string base64_lines(const std::string& bytes, std::size_t line_chars,
                         const std::string& line_break) {
  const std::string text = base64(bytes);
  std::string lines;
  for (std::size_t at = 0; at < text.size(); at += line_chars) {
    lines += text.substr(at, line_chars) + line_break;
  }
  return lines;
}
