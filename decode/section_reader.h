#ifndef DECODE_SECTION_READER_H_
#define DECODE_SECTION_READER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "decode/damage.h"
#include "decode/line_source.h"

class BinaryWriter;

// How the data lines of a section are taken: runs of plain data lines in
// bulk and the rest piece by piece (the program's way), or every line piece
// by piece (for tests: the two must give the same files and say the same).
enum class LineReading { kBulk, kPieceByPiece };

// Why reading a section's data stopped.
enum class SectionStop {
  kEndLine,      // the encoding is complete
  kEndOfFile,    // the section file ended, or could not be read further
  kBeginLine,    // with merging, a later section holds another encoding's begin line
  kWriteFailed,  // the output could not be written
};

// The data of an encoding, read from its section files one after the other:
// which lines are data, what they carry, and what the lines around them
// tell of damage.
//
// A line of exactly the length its count character calls for is data; a
// line that fails that test and starts with "end" is the end line. Without
// merging every other line is data too, read as it stands. With merging the
// other lines are mail text and skipped, but for two kinds of data that a
// mailer has changed:
// - a line sent on as quoted-printable ("=3D" for "=", long lines broken
//   with a final "="), which is a data line once that is undone (in both
//   modes);
// - a line stripped of its trailing blanks (could_be_stripped), which is
//   decoded as without merging where data stands: after data (or the begin
//   line, or the cut line that opens a section), before a data line, the
//   terminator or the end line, or before the end of the section's data (a
//   cut line, an empty line, the end of the file) when it has the count of
//   the series' full lines (before the cut line, the last line may be the
//   short last line of the file, whose terminator is in the next section). After the mail's headers
//   at the start of a later section it is data only with that count and with data after it.
// An empty line carries no bytes; before the end line it is the terminator
// of encoders that write it as a blank, which a mailer stripped.
class SectionReader {
 public:
  SectionReader(LineSource& lines, bool merging, LineReading reading)
      : lines_(lines), merging_(merging), reading_(reading) {}
  SectionReader(const SectionReader&) = delete;
  SectionReader& operator=(const SectionReader&) = delete;

  // The data of an encoding starts: its begin line has just been read.
  void start_encoding();
  // A later section file of a merge starts, with the mail before its data.
  void start_later_section();

  // Decodes data into `output` until the end line, the end of the section
  // file, a write failure, or, in a later section of a merge, a begin line
  // that starts another encoding.
  SectionStop read(BinaryWriter& output);

  // Whether a data line or the end line was met since the section started.
  bool found_data() const { return found_; }
  // What the section showed of damage.
  const DamageReport& damage() const { return damage_; }
  // After kBeginLine: the number of the begin line met.
  std::int64_t begin_line() const { return begin_line_; }

 private:
  // What the line after a run of stripped-looking lines is.
  enum class Follower {
    kData,             // a data line
    kTerminatorOrEnd,  // the terminator, or the end line
    kClosingCut,       // the cut line that closes a section
    kFrame,            // an empty line, or the end of the file
    kText,             // anything else
  };

  // Lines that may be data lines stripped of their trailing blanks, held
  // until the line after them tells whether they are.
  struct StrippedRun {
    std::string bytes;  // what they decode to
    std::int64_t lines = 0;
    std::int64_t first_line = 0;
    int full_count = 0;  // the count of the series' full lines, as this run takes it
    LineCount full;      // its lines with that count
    bool last_full = true;
    bool after_data = false;  // data stood right before it
  };

  // What every section starts with: nothing held, nothing found.
  void start_section();
  // A run of whole data lines straight from the file's buffer; false when
  // the buffer does not start with one.
  bool take_in_bulk(BinaryWriter& output);
  // Decodes the data line `piece` (with or without its LF) into `output`.
  void write_line(std::string_view piece, BinaryWriter& output);
  // Marks that data was decoded, `count` the count of its first line.
  void data_decoded(int count);
  void take_stripped(std::string_view text, std::int64_t line);
  // Decides the held run by what follows it.
  void settle(Follower follower, BinaryWriter& output);
  // The held empty line was not the terminator: it ends the data before it.
  void release_empty_line(BinaryWriter& output);
  // Undoes quoted-printable in `first` (line `line`) and the lines it is
  // continued on; true with the data line in `restored`, else every line
  // read after `first` is given back.
  bool restore_quoted_printable(std::string_view first, std::string& restored);

  LineSource& lines_;
  const bool merging_;
  const LineReading reading_;

  bool later_section_ = false;
  bool after_data_ = false;  // data stands here: after data, a begin line or an opening cut line
  bool section_has_data_ = false;
  int full_count_ = -1;  // the count of the encoding's first data line; -1 before one
  StrippedRun run_;
  std::int64_t held_empty_line_ = 0;  // an empty line that may be the terminator; 0 for none
  bool found_ = false;
  DamageReport damage_;
  // Full-count lines skipped at the start of the section: mail text, or,
  // when the section holds no data at all, lines that cannot be told from it.
  LineCount start_doubtful_;
  std::int64_t begin_line_ = 0;
};

#endif  // DECODE_SECTION_READER_H_
