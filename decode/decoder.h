#ifndef DECODE_DECODER_H_
#define DECODE_DECODER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/settings.h"

class TextFile;

// How the decoder takes data lines: runs of plain data lines in bulk, the
// rest piece by piece; or, for tests that prove the two alike, every line
// piece by piece.
enum class LineReading { kBulk, kPieceByPiece };

// Decodes the encoded data in the text file `input_name`, or with merging on
// in the section files NAME.1, NAME.2, ... (NAME cut after its first "."),
// into one binary file. An empty `output_name` means the name in the begin
// line, of which only the last path component is used, so that a message
// cannot choose where its file lands; on return `output_name` holds the name
// used. Returns 0 when the data ended (end line, end of file, or a missing
// next section), -1 on the failures it reports.
std::int16_t decode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, LineReading reading = LineReading::kBulk);

// Reads pieces until one begins with "begin ", then reads from it an octal
// mode (not used) and the file name as the next word. Returns 0 with the
// name in `name_out`, left empty when the line carries no readable mode or
// name, or -1 at the end of the file.
std::int16_t find_begin_line(TextFile& file, std::string& name_out);

// Reads the next data line: returns 0 with the piece (its LF included) in
// `line_out`, 1 when an end line was read, -1 at the end of the file. A
// piece of exactly the length its count character calls for is data;
// otherwise one starting with "end" is an end line; any other is data
// without merging and skipped foreign text with `merging`.
std::int16_t next_data_line(TextFile& file, bool merging, std::string_view& line_out);

#endif  // DECODE_DECODER_H_
