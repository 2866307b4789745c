#ifndef PLATFORM_UTF16_H_
#define PLATFORM_UTF16_H_

#include <string>
#include <string_view>

// Names and text are UTF-8 throughout the program; Windows takes and gives
// them as UTF-16. Used by the Windows implementations only.

// False when `text` is no valid UTF-8: no conversion could name the same
// file.
bool utf8_to_utf16(std::string_view text, std::wstring& out);

// Characters that are no valid UTF-16 become U+FFFD.
std::string utf16_to_utf8(std::wstring_view text);

// For showing `text` on a console: bytes that are no UTF-8 become U+FFFD.
std::wstring utf16_for_display(std::string_view text);

#endif  // PLATFORM_UTF16_H_
