/*
 * Writes one fixed screen: blank lines that push the old one away, the title with the version,
 * then the notice. Only the interactive mode stops for a key afterwards.
 */
#include "screens/about.h"

#include "common/settings.h"
#include "common/version.h"
#include "console/console.h"
#include "console/printing.h"

void show_about(const Settings& settings) {
  print_blank_lines(25);
  // The fixed text takes 72 columns, so a version of up to 7 characters keeps the title within 79.
  print("           PELKAN ", kVersion,
        ": carries binary files through text-only mail and news\r\n\n");
  write_text(
      "      PELKAN encodes any binary file into lines of printable text that\r\n"
      "      text-only mail and news systems pass unharmed, splits a large\r\n"
      "      encoding into numbered sections that fit the size limits of mail\r\n"
      "      systems, and decodes such text, section by section, back into the\r\n"
      "      original file, byte for byte.\r\n"
      "\r\n"
      "      PELKAN is free software under the MIT licence: you may use, copy,\r\n"
      "      change and pass it on freely, keeping its copyright notice.\r\n"
      "      It comes with no warranty of any kind.\r\n");
  if (settings.interactive) {
    print_blank_lines(6);
    write_text("Press any key to continue...");
    wait_key();
  }
}
