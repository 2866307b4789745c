/*
 * Shows the built-in manual as a fixed run of full screens. The text lies in one table of
 * ready-made pages, and show_help walks it from front to back, writing a page and then waiting for
 * a key before the next. There is no way back and no early exit, and nothing is kept between
 * calls, so each call starts at the first page again. The pages are plain constants: they don't
 * read the current settings.
 */
#include "screens/help_pages.h"

#include "console/console.h"
#include "console/printing.h"

namespace {

// One string per page, shown in this order; a comma ends a page, and the literals between two
// commas join into one. A page carries its own prompt as its last line, without a line end, so
// that the cursor stays behind it. Lines end in CR LF; in "\r\n\n" the second LF adds an empty
// row, the column being 0 already. Keep lines within 79 columns and pages within 25 rows: the last
// page is the longest, with 24 rows including its prompt.
constexpr const char* kPages[] = {
    // What the program is for, and splitting.
    "PELKAN encodes and decodes files for posting to the UUCP network and to\r\n"
    "other mail and news systems that carry only text.  Encoding turns a binary\r\n"
    "file (a program, an archive, a picture) into a larger file of plain ASCII\r\n"
    "text that the network's mail programs can handle without damage.  Decoding\r\n"
    "turns such text back into the original binary file, byte for byte.  The\r\n"
    "encoded text may be saved from a mail message or news article with its\r\n"
    "headers and signature still around it: PELKAN finds the encoded data\r\n"
    "inside and skips the rest.\r\n\n"
    "With the default settings PELKAN encodes or decodes files of any size in\r\n"
    "the standard format, as one output file.  Some mail systems, however,\r\n"
    "cannot handle files larger than 32 Kbytes.  Choice 3 of the main menu,\r\n"
    "\"Set options\", changes the settings.  With Option 1 \"Split Large Files\"\r\n"
    "the encoded output is split into several files, none of them larger than\r\n"
    "Option 2 \"Max output size\"; they are named after the input file with the\r\n"
    "extensions .1, .2, .3 and so on, and each can be mailed as a message of\r\n"
    "its own.  Each output file has \"---cut here---\" lines before and after\r\n"
    "the data, so that the receiver can see where the encoded data of each\r\n"
    "message begins and ends.\r\n\n"
    "Press any key to continue...",

    // Merging and cells per line.
    "The \"Set options\" menu also offers Option 3, \"Merge multiple files\".  With\r\n"
    "it switched on, PELKAN decodes files with sequenced extensions of one name,\r\n"
    "such as FILE.1 FILE.2 and FILE.3, one after the other and appends all their\r\n"
    "data to one output file.  The numbers must therefore be in the right order:\r\n"
    "FILE.1 must hold the first part of the data, FILE.2 the second, and so on.\r\n"
    "To decode such a series, give its name with or without an extension; the\r\n"
    "extension is replaced by the numbers.  Mail headers and trailers around\r\n"
    "the data of each file are skipped.  Normal text cannot always be told from\r\n"
    "UUENCODED data: a line of text that happens to look like encoded data is\r\n"
    "decoded with the rest, and a line that starts with \"end\" ends the decoding.\r\n"
    "When PELKAN cannot find any data in a file it tells you so; trim the text\r\n"
    "around the data by hand and decode again.\r\n\n"
    "Option 4, \"Cells per line\", sets the number of 4-byte cells of output data\r\n"
    "on each encoded line; each cell carries 3 bytes of the input file.  The\r\n"
    "default is 15 cells, a line of 61 characters, which almost any mail system\r\n"
    "handles.  The value can never be raised above 19, since longer lines do not\r\n"
    "pass through many mail systems, and changing it is advised against: the\r\n"
    "default is what other people's decoders expect to receive.  Decoding reads\r\n"
    "lines of every length, whatever this option is set to.  Changes to the\r\n"
    "options hold until you leave PELKAN.\r\n\n"
    "Press any key to continue...",

    // The command line and output names; no prompt on this page.
    "PELKAN can also run in a command-line mode, for use from batch files and\r\n"
    "scripts.  Every setting of the options menu is available there as a\r\n"
    "switch; switches may be given in upper or lower case, with the file name\r\n"
    "or number directly after the letter:\r\n\n"
    "Usage:  pelkan [params]\r\n"
    "Params: -Efilename  Encode <filename>\r\n"
    "        -Dfilename  Decode <filename>\r\n"
    "        -M          Split source file into multiple uuencoded files.\r\n"
    "                    Also causes merging of multiple files during uudecode\r\n"
    "        -Nn         Sets maximum file size for split-up output files to n bytes\r\n"
    "                    Default value: 16 KBytes/file (n = 16383)\r\n"
    "        -Cn         Sets maximum number of 4-byte cells to n cells per\r\n"
    "                    output line. Default value: 15 cells/line.\r\n\n"
    "No output file name can be given on the command line.  When encoding, the\r\n"
    "output file is named after the input file with its extension changed to\r\n"
    ".uue for a single output file, or to sequential numbers (.1, .2, .3 ...)\r\n"
    "when the output is split into several files.  When decoding, the name\r\n"
    "stored in the encoded data is used, without any directory part, so the\r\n"
    "file is written to the current directory.  When merging, any extension\r\n"
    "given with the input name is replaced by sequential numbers, starting\r\n"
    "with 1.\r\n",

    // Examples.
    "Without an action (-e or -d) on the command line, PELKAN enters the\r\n"
    "menu-driven mode, with the settings given on the command line already in\r\n"
    "effect.\r\n\n"
    "Examples of command-line usage:\r\n\n"
    "pelkan -emyfile.exe\r\n"
    "        will cause PELKAN to encode file myfile.exe into the output\r\n"
    "        file myfile.uue\r\n\n"
    "pelkan -dmyfile.uue\r\n"
    "        decodes file myfile.uue into whatever the uuencoded data specifies\r\n"
    "        as the output file name\r\n\n"
    "pelkan -m -emyfile1.exe -dmyfile2\r\n"
    "        encodes myfile1.exe, splitting the file at the default maximum\r\n"
    "        file size (16383 bytes/file); decodes files myfile2.1 through\r\n"
    "        myfile2.x where x is the highest numbered extension.\r\n\n"
    "pelkan -c12 -n2000\r\n"
    "        sets cells-per-line to 12 and maximum file size to 2000 bytes/file\r\n"
    "        and then enters menu-driven mode\r\n\n"
    "Press any key to return to the main menu...",
};

}  // namespace

// The defaults and limits in the pages are typed in by hand: 16383 bytes, 15 cells, at most 19
// cells. When one of them changes in the program, the text must be changed too. The line length
// follows from the cells: one length character and 4 for each cell, so 15 cells give 1 + 15 * 4 =
// 61 characters and 19 cells give 77.
void show_help() {
  for (const char* page : kPages) {
    // Ten empty rows set a page apart from the one before. The screens test counts pages by these
    // runs, so no page may hold ten empty CR LF lines itself.
    print_blank_lines(10);
    write_text(page);
    // The wait follows each page, also the third, which shows no prompt: without it that page
    // would scroll away under the fourth. Which key was pressed doesn't matter, and at the end of
    // input the remaining pages are simply written out.
    wait_key();
  }
}
