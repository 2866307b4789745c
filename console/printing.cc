/*
 * Gathers the line ends first, so write_text is called just once.
 */
#include "console/printing.h"

void print_blank_lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\r\n";
  write_text(text);
}
