#ifndef DECODE_DECODER_H_
#define DECODE_DECODER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/settings.h"

class TextFile;

// Decodes the encoded data in the text file `input_name`, or with merging on
// in the section files NAME.1, NAME.2, ... (NAME cut after its first "."),
// into one binary file. An empty `output_name` means the name in the begin
// line, of which only the last path component is used, so that a message
// cannot choose where its file lands; on return `output_name` holds the name
// used. Returns 0 when the data ended (end line, end of file, or a missing
// next section), -1 on the failures it reports.
std::int16_t decode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name);

// Reads pieces until one reads as a begin line: "begin ", an octal mode
// (not used) and the file name as the next word. Returns 0 with the name in
// `name_out`, or -1 at the end of the file. A line that starts with "begin "
// but has no mode or no name is mail text, and the search goes on.
std::int16_t find_begin_line(TextFile& file, std::string& name_out);

// What next_data_line found; the values are the ones the decoder has always
// given them.
enum class DataLine : std::int16_t { kData = 0, kEndLine = 1, kEndOfFile = -1 };

// Reads the next data line: kData with the piece (its LF included) in
// `line_out`, kEndLine when an end line was read, kEndOfFile at the end of
// the file. A piece of exactly the length its count character calls for is
// data; otherwise one starting with "end" is an end line; any other is data
// without merging and skipped foreign text with `merging`, handed to
// `skipped` first when one is given.
DataLine next_data_line(TextFile& file, bool merging, std::string_view& line_out,
                        const std::function<void(std::string_view piece)>& skipped = {});

#endif  // DECODE_DECODER_H_
