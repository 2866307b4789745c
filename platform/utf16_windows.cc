/*
 * Converts between UTF-8 and UTF-16 by asking the system twice, first for the length and then to
 * fill a string of that size. Only utf8_to_utf16 refuses invalid input; the other two replace what
 * they cannot convert.
 */
#include "platform/utf16.h"

#include <windows.h>

bool utf8_to_utf16(std::string_view text, std::wstring& out) {
  out.clear();
  // The system call fails on a length of 0, so an empty text, which is valid, is let through here.
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return false;
  out.resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), length);
  return true;
}

std::string utf16_to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

std::wstring utf16_for_display(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // With flags 0 in place of MB_ERR_INVALID_CHARS a bad byte is replaced and the call goes on.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
  return out;
}
