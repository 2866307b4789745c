#include "decode/section_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "codec/cell_codec.h"
#include "codec/data_lines.h"
#include "codec/line_format.h"
#include "decode/begin_line.h"
#include "decode/quoted_printable.h"
#include "io/binary_file.h"
#include "io/text_file.h"

static_assert(TextFile::kReadSlack >= kBulkSlack);

namespace {

// So many bytes of full-count stripped lines in a row are data whatever
// follows them: the run is decoded then rather than held any longer.
constexpr std::size_t kMaxHeldRun = 64u << 10;

// The longest line a mail program sends as it is; a longer one it breaks
// with a final "=" (a soft break) when it sends quoted-printable.
constexpr std::size_t kLongestMailLine = 76;

bool in_alphabet(char c) { return c >= ' ' && c <= '`'; }

std::string_view without_lf(std::string_view piece) {
  if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
  return piece;
}

// Decodes one line into `out` (room for 63 bytes) and returns its count. A
// line shorter than its count character calls for reads the characters it
// lacks as value 0, so a line that lost its trailing spaces gives its bytes
// back; nothing past its end is read. An empty line carries no bytes.
std::size_t decode_piece(std::string_view piece, unsigned char* out) {
  const std::string_view text = without_lf(piece);
  if (text.empty()) return 0;
  const int count = six_bit_value(text.front());
  // The characters the line needs before its LF.
  const std::size_t needed = data_line_length(count) - 1;
  if (text.size() >= needed) {
    decode_line(text.data(), out);
  } else {
    char padded[1 + kCharsPerCell * kMaxLineCells];
    std::memset(padded, '`', sizeof padded);
    std::memcpy(padded, text.data(), text.size());
    decode_line(padded, out);
  }
  return static_cast<std::size_t>(count);
}

}  // namespace

void SectionReader::start_encoding() {
  start_section();
  later_section_ = false;
  after_data_ = true;  // right after the begin line, data stands
  full_count_ = -1;
}

void SectionReader::start_later_section() {
  start_section();
  later_section_ = true;
}

void SectionReader::start_section() {
  after_data_ = false;
  run_ = StrippedRun();
  held_empty_line_ = 0;
  found_ = false;
  section_has_data_ = false;
  damage_ = DamageReport();
  start_doubtful_ = LineCount();
}

SectionStop SectionReader::read(BinaryWriter& output) {
  for (;;) {
    if (output.failed()) return SectionStop::kWriteFailed;
    const bool nothing_held = run_.lines == 0 && held_empty_line_ == 0 && lines_.reads_the_file();
    if (reading_ == LineReading::kBulk && nothing_held && take_in_bulk(output)) continue;

    std::string_view piece;
    if (!lines_.next(piece)) {
      release_empty_line(output);
      settle(Follower::kFrame, output);
      damage_.end_of_section();
      if (!found_) damage_.doubtful_lines(start_doubtful_);
      return SectionStop::kEndOfFile;
    }
    const std::int64_t line = lines_.line_number();
    const int count = six_bit_value(piece.front());
    // "endpoints\n" has exactly the length its count character calls for,
    // so it is data, not an end line.
    if (piece.size() == data_line_length(count)) {
      release_empty_line(output);
      settle(count == 0 ? Follower::kTerminatorOrEnd : Follower::kData, output);
      write_line(piece, output);
      continue;
    }
    if (piece.starts_with(kEndMark)) {
      held_empty_line_ = 0;  // it was the terminator
      settle(Follower::kTerminatorOrEnd, output);
      damage_.end_of_section();
      found_ = true;
      return SectionStop::kEndLine;
    }
    release_empty_line(output);

    // Reading on for a line broken by quoted-printable may move the file's
    // buffer, so the piece is kept in a copy from here on.
    std::string kept;
    if (piece.find('=') != std::string_view::npos) {
      kept.assign(piece);
      piece = kept;
      std::string restored;
      if (restore_quoted_printable(kept, restored)) {
        settle(six_bit_value(restored.front()) == 0 ? Follower::kTerminatorOrEnd : Follower::kData,
               output);
        write_line(restored, output);
        continue;
      }
    }
    const std::string_view text = without_lf(piece);
    if (text.empty()) {
      held_empty_line_ = line;
      if (!merging_) found_ = true;
      continue;
    }
    if (!merging_) {
      if (!could_be_encoded(piece)) damage_.stray_line(line);
      write_line(piece, output);
      continue;
    }
    if (could_be_stripped(text)) {
      take_stripped(text, line);
      if (run_.bytes.size() >= kMaxHeldRun && run_.full.count == run_.lines) {
        settle(Follower::kData, output);
      }
      continue;
    }
    const bool cut_line = text == kCutLine;
    if (later_section_ && piece.starts_with(kBeginMark)) {
      // Reading the rest of a long line may move the file's buffer too.
      if (kept.empty()) {
        kept.assign(piece);
        piece = kept;
      }
      if (take_begin_line(lines_, kept, true)) {
        settle(Follower::kText, output);
        damage_.end_of_section();
        begin_line_ = line;
        return SectionStop::kBeginLine;
      }
    }
    settle(cut_line ? Follower::kClosingCut : Follower::kText, output);
    damage_.skipped_line(piece, line);
    // The cut line that opens a section stands right above its data.
    after_data_ = cut_line && !section_has_data_;
  }
}

bool SectionReader::take_in_bulk(BinaryWriter& output) {
  TextFile& file = lines_.file();
  bool any = false;
  for (;;) {
    const std::string_view text = file.buffered();
    unsigned char* out = output.reserve(kMaxRequest);
    std::size_t written = 0;
    std::size_t lines = 0;
    const std::size_t taken =
        decode_data_lines(text.data(), text.size(), out, kMaxRequest - kBulkSlack, written, lines);
    if (taken == 0) return any;
    if (!any) data_decoded(six_bit_value(text.front()));
    output.commit(written);
    file.skip(taken, lines);
    any = true;
  }
}

void SectionReader::write_line(std::string_view piece, BinaryWriter& output) {
  unsigned char* out = output.reserve(kMaxLineCount);
  output.commit(decode_piece(piece, out));
  data_decoded(six_bit_value(piece.front()));
}

void SectionReader::data_decoded(int count) {
  if (full_count_ < 0) full_count_ = count;
  found_ = true;
  section_has_data_ = true;
  after_data_ = true;
  if (merging_) damage_.data_line();
}

void SectionReader::take_stripped(std::string_view text, std::int64_t line) {
  // A line short of the full count stands only last in the data: a line
  // after it cannot be data, so the run before is mail text.
  if (run_.lines > 0 && !run_.last_full) {
    LineCount doubtful;
    if (run_.after_data) doubtful = run_.full;
    damage_.skipped_lines(run_.lines, run_.first_line, doubtful);
    run_ = StrippedRun();
    after_data_ = false;
  }
  const int count = six_bit_value(text.front());
  if (run_.lines == 0) {
    run_.first_line = line;
    run_.after_data = after_data_;
    run_.full_count = full_count_ >= 0 ? full_count_ : count;
  }
  const bool full = count == run_.full_count;
  ++run_.lines;
  if (full) run_.full.add(1, line);
  run_.last_full = full;
  unsigned char out[kMaxLineCount];
  run_.bytes.append(reinterpret_cast<const char*>(out), decode_piece(text, out));
}

void SectionReader::settle(Follower follower, BinaryWriter& output) {
  if (run_.lines == 0) return;
  const bool all_full = run_.full.count == run_.lines;
  const bool all_but_last_full = all_full || (run_.full.count == run_.lines - 1 && !run_.last_full);
  bool data;
  if (run_.after_data) {
    data = follower == Follower::kData || follower == Follower::kTerminatorOrEnd ||
           (follower == Follower::kFrame && all_full) ||
           (follower == Follower::kClosingCut && all_but_last_full);
  } else {
    // After the mail's headers: only lines with the count of the series'
    // full lines, known from its data so far, before data.
    data = full_count_ >= 0 && ((follower == Follower::kData && all_full) ||
                                (follower == Follower::kTerminatorOrEnd && all_but_last_full));
  }
  if (data) {
    output.write(run_.bytes.data(), run_.bytes.size());
    data_decoded(run_.full_count);
  } else {
    // Lines with the full count where data stood before may have been
    // data: that is said. At the start of a section they are mail text,
    // unless the section holds no data at all.
    LineCount doubtful;
    if (run_.after_data) {
      doubtful = run_.full;
    } else if (all_full) {
      start_doubtful_.add(run_.full.count, run_.full.first);
    }
    damage_.skipped_lines(run_.lines, run_.first_line, doubtful);
    after_data_ = false;
  }
  run_ = StrippedRun();
}

void SectionReader::release_empty_line(BinaryWriter& output) {
  if (held_empty_line_ == 0) return;
  settle(Follower::kFrame, output);
  if (merging_) {
    damage_.skipped_line("\n", held_empty_line_);
    after_data_ = false;
  } else {
    damage_.stray_line(held_empty_line_);
  }
  held_empty_line_ = 0;
}

bool SectionReader::restore_quoted_printable(std::string_view first, std::string& restored) {
  std::vector<std::pair<std::string, std::int64_t>> read_on;
  std::string_view text = without_lf(first);
  // The line as it was sent, its soft breaks left out: a mail program
  // breaks only a line longer than 76 characters.
  std::size_t sent_length = text.size();
  bool broken = false;
  restored.clear();
  bool whole = false;  // the last part read ends the line
  while (restored.size() < kMaxDataLine) {
    if (!undo_quoted_printable(text, restored)) {
      whole = true;
      break;
    }
    std::string_view next;
    if (!lines_.next(next)) break;
    read_on.emplace_back(next, lines_.line_number());
    // A data line of its own is no rest of a broken one: "#9V=" then
    // "#86)C" are a stripped line whose last character is "=", and a line.
    if (next.size() == data_line_length(six_bit_value(next.front()))) break;
    broken = true;
    text = without_lf(read_on.back().first);
    sent_length += text.size() - 1;
  }
  // A data line, exactly: its length, and characters of the form alone, so
  // no mail text is taken for data this way.
  if (whole && !restored.empty() && (!broken || sent_length > kLongestMailLine) &&
      restored.size() + 1 == data_line_length(six_bit_value(restored.front())) &&
      std::all_of(restored.begin(), restored.end(), in_alphabet)) {
    restored += '\n';
    return true;
  }
  for (auto it = read_on.rbegin(); it != read_on.rend(); ++it) {
    lines_.give_back(it->first, it->second);
  }
  return false;
}
