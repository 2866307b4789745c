#include "decode/encoding_reader.h"

#include <algorithm>
#include <cstring>

#include "codec/cell_codec.h"
#include "codec/data_lines.h"
#include "codec/line_format.h"
#include "decode/begin_evidence.h"
#include "io/input_file.h"
#include "io/text_file.h"

static_assert(TextFile::kReadSlack >= kBulkSlack);

namespace {

// So many bytes of full stripped lines in a row after data are data
// whatever follows them: the run is decoded then rather than held longer.
constexpr std::size_t kMaxHeldRun = 64u << 10;

// Decodes one line into `out` (room for 63 bytes) and returns its count. A
// line shorter than its count character calls for reads the characters it
// lacks as value 0, so a line that lost its trailing spaces gives its bytes
// back; nothing past its end is read.
std::size_t decode_text(std::string_view text, unsigned char* out) {
  if (text.empty()) return 0;
  const int count = six_bit_value(text.front());
  if (text.size() >= data_line_chars(count)) {
    decode_line(text.data(), out);
  } else {
    char padded[1 + kCharsPerCell * kMaxLineCells];
    std::memset(padded, '`', sizeof padded);
    std::memcpy(padded, text.data(), text.size());
    decode_line(padded, out);
  }
  return static_cast<std::size_t>(count);
}

// The front of the first `taken` characters of `text`, whole data lines as
// decode_data_lines takes them, that the reader takes as the data's full
// lines and its last: up to the first line whose count is greater than
// `full`, and up to and with the first whose count is less (the data's
// last line), unless that is the first line and `short_first` is false.
std::size_t lines_of_the_data(std::string_view text, std::size_t taken, int full,
                              bool short_first) {
  std::size_t at = 0;
  while (at < taken) {
    const int count = six_bit_value(text[at]);
    if (count > full || (count < full && at == 0 && !short_first)) break;
    at += data_line_chars(count);
    if (text[at] == '\r') ++at;
    ++at;  // its LF
    if (count < full) break;
  }
  return std::min(at, taken);
}

// The front of `text` that one run taken in bulk may reach: its lines fill
// kMaxRequest bytes from less than twice as many characters.
std::string_view window(std::string_view text) {
  return text.substr(0, std::min(text.size(), 2 * kMaxRequest));
}

}  // namespace

EncodingReader::EncodingReader(const BeginLine& begin, LineReading reading)
    : framed_(begin.framed),
      begins_in_cut_part_(begin.in_cut_part),
      form_(begin.form),
      reading_(reading),
      quote_marks_(begin.quote_marks) {}

SectionEnd EncodingReader::read_section(LineReader& lines, ByteSink& out, bool first) {
  lines.set_form(form_);
  section_ = SectionFacts();
  place_ = Place();
  if (first) {
    // Right after the begin line, within its frame, data stands.
    place_.after_data = true;
    section_.opened = framed_;
    place_.in_cut_part = begins_in_cut_part_;
  } else {
    place_.inside = !framed_;
  }
  for (;;) {
    if (out.failed()) return SectionEnd::kWriteFailed;
    if (reading_ == LineReading::kBulk && place_.inside && place_.run.lines == 0 &&
        place_.held_empty_line == 0 && lines.reads_the_file() && take_in_bulk(lines, out)) {
      continue;
    }
    Line line;
    if (!lines.next(line)) {
      finish(out);
      return SectionEnd::kEndOfText;
    }
    SectionEnd end;
    if (take(lines, line, out, end)) return end;
  }
}

bool EncodingReader::take(LineReader& lines, const Line& line, ByteSink& out, SectionEnd& end) {
  // In data that writes zero as "`", no line ends in blanks for a mailer to
  // strip: one shorter than its count is mail text ("MEMO").
  LineKind kind =
      line.kind == LineKind::kStripped && zero_as_backtick_ ? LineKind::kText : line.kind;
  // Every encoder writes all lines but the last at the full count: a data
  // line of a greater count is none of this encoding's ("M" and 60 hyphens
  // among lines of 18 bytes).
  if (kind == LineKind::kData && greater_than_full(line.text)) kind = LineKind::kText;
  // A frame holds one mail's section: where the next mail starts in it, the
  // section ended without its closing cut line (a mailer clipped the mail).
  // So does a part between cut lines of a series without frames.
  if (line.mail_starts) {
    if (framed_ && place_.inside && section_.opened) {
      release_empty_line(out);
      settle(Follower::kFrame, out);
      section_.damage.frame_unclosed(line.number);
      place_.inside = false;
    } else if (place_.in_cut_part) {
      section_.damage.frame_unclosed(line.number);
    }
    place_.in_cut_part = false;
  }
  if (!place_.inside) {
    // Mail around a section; a cut line opens its data.
    if (kind == LineKind::kCut) {
      if (!line.quote_marks.empty()) lines.adopt_quote_marks(line.quote_marks);
      place_.inside = true;
      place_.after_data = true;
      section_.opened = true;
    } else if (kind == LineKind::kBegin) {
      // Reading ahead moves the file's buffer: the line is kept.
      const std::string text(line.text);
      const std::int64_t number = line.number;
      if (judge_begin_line(lines, text, place_.previous == LineKind::kCut) ==
          BeginVerdict::kEncoding) {
        section_.encodings_passed_over.push_back(number);
      }
    }
    place_.previous = kind;
    if (line.mail_starts) mail_since_data_ = true;
    return false;
  }
  switch (kind) {
    case LineKind::kData:
      release_empty_line(out);
      if (form_ == Form::kBase64) {
        // A line of the first one's length, or a shorter one, right after
        // it shows the first of the encoding's width; any other shows it the
        // only line.
        if (base64_width_unsure_) {
          base64_width_unsure_ = false;
          if (!place_.after_data || count_of(line.text) > full_count_) {
            base64_ended_ = true;
            base64_end_inferred_ = true;
          }
        }
        // After the last line, the data has ended: "MEMO" below it is mail
        // text, though base64 too. Where only mail text after a short first
        // line told that it was the last, a line of its length, or a shorter
        // one, may have been the data's, mail text standing between: that
        // is said.
        if (base64_ended_) {
          settle(Follower::kText, out);
          if (base64_end_inferred_ && count_of(line.text) <= full_count_) {
            section_.damage.skipped(1, line.number, LineCount{1, line.number});
            place_.after_data = false;
          } else {
            skip(line, false);
          }
          break;
        }
        // A line shorter than the encoding's lines stands only last: it is
        // held until what follows tells. Below a line that can only be the
        // last, held or kept, it is mail text too: that line is judged by
        // what comes after the two, and were it data, the data ended
        // above this one, which stands between no two data lines.
        if (full_count_ > 0 && count_of(line.text) < full_count_) {
          if (place_.run.lines > 0 ? place_.run.ends_base64 : tail_.ends_base64) {
            skip(line, true);
          } else {
            hold(line, out);
          }
          break;
        }
      }
      settle(Follower::kData, out);
      // A line shorter than the full lines where no data stands before it
      // is the data's last only where the data's end follows it: it is held
      // until then ("*** IMPORTANT ***", a rule of 21 hyphens, are lines of
      // 10 and 13 bytes by their shape); a rule of the full count there is
      // held too, for what follows to tell ("M" and 60 hyphens).
      if (form_ == Form::kTraditional && !place_.after_data &&
          (count_of(line.text) < full_count_ || is_rule(line.text))) {
        hold(line, out);
        break;
      }
      // A data line after the data's last one: that one stood among the
      // data (a line a mailer cut short), or this is mail text of the data's
      // shape. Either way the output is in doubt: that is said.
      if (last_line_read_) section_.damage.doubtful_decoded({1, line.number});
      write_line(line.text, out);
      if (line.escapes_doubtful) section_.damage.escapes_doubtful({1, line.number});
      break;
    case LineKind::kTerminator:
      release_empty_line(out);
      // A terminator of "`" shows the form as a data line's "`" does (and
      // as a run taken in bulk that holds it does).
      if (line.text.find('`') != std::string_view::npos) zero_as_backtick_ = true;
      end_apart(line.number);
      take_terminator(out);
      break;
    case LineKind::kEnd:
      // After the last line of base64 ("=" fills it, or it is short), the
      // closing line too may come after mail text, or in the next section.
      if (place_.after_data || data_ended_ || base64_ended_ || tail_.ends_base64 ||
          place_.held_empty_line != 0 || (place_.run.lines > 0 && place_.run.after_data)) {
        end_apart(line.number);
        place_.held_empty_line = 0;  // it was the terminator
        settle(Follower::kTerminator, out);
        take_tail(out);
        section_.found_data = true;
        section_.damage.end_of_section();
        if (framed_) {
          // The cut line right after it closes the section: what follows
          // is mail, whatever its lines' shape, not a section it opens.
          lines.mark();
          Line after;
          const bool closing = lines.next(after) && after.kind == LineKind::kCut;
          lines.rewind();
          if (closing) (void)lines.next(after);
        }
        lines.start_mail();  // what follows is another mail's
        end = SectionEnd::kEndLine;
        return true;
      }
      // "end" where no data stood before it is mail text.
      skip(line, false);
      break;
    case LineKind::kEmpty:
      if (place_.run.lines > 0 || place_.after_data || data_ended_) {
        release_empty_line(out);
        place_.held_empty_line = line.number;
        place_.empty_after_data = place_.run.lines == 0 && place_.after_data;
      } else {
        skip(line, !in_frame());
      }
      break;
    case LineKind::kStripped:
    case LineKind::kOdd:
      release_empty_line(out);
      hold(line, out);
      break;
    case LineKind::kCut:
      // A cut line after mail text opens a part, one after data closes it.
      place_.in_cut_part = !place_.after_data && place_.previous != LineKind::kTerminator &&
                           !(place_.held_empty_line != 0 && place_.empty_after_data) &&
                           !(place_.run.lines > 0 && place_.run.after_data);
      if (!place_.in_cut_part) cut_since_data_ = true;
      if (place_.held_empty_line != 0) {
        // The empty line is the terminator (a blank that a mailer
        // stripped), its end line in the next section: a series split
        // between the two, perhaps with nothing else in this section. Or it
        // is an empty line put before the cut line, the data going on in
        // the next section: lines held there are data still.
        place_.held_empty_line = 0;
        take_terminator(out, false);
      }
      settle(Follower::kClosingCut, out);
      // Inside a frame nothing but the encoding stands: what was skipped
      // since the data is a data line a mailer cut or changed.
      if (framed_ && place_.inside) section_.damage.frame_closed();
      skip(line, true);
      if (framed_) {
        place_.inside = false;
        section_.closed = true;
        lines.start_mail();  // the mail that carried the section ends after it
      }
      break;
    case LineKind::kBegin: {
      release_empty_line(out);
      // Reading ahead moves the file's buffer: the line is kept.
      const std::string text(line.text);
      const std::string marks(line.quote_marks);
      const bool framed = place_.previous == LineKind::kCut;
      // Right after the data, or its terminator, it stands amid this
      // encoding's lines.
      const BeginVerdict verdict = judge_begin_line(
          lines, text, framed, place_.after_data || place_.previous == LineKind::kTerminator);
      if (verdict == BeginVerdict::kEncoding) {
        settle(Follower::kText, out);
        next_begin_ =
            take_begin_line(lines, Line{kind, text, line.number, line.cut, marks}, framed);
        section_.damage.end_of_section();
        end = SectionEnd::kBeginLine;
        return true;
      }
      if (verdict == BeginVerdict::kNoData) {
        section_.begin_lines_without_data.push_back(
            {std::string(read_begin_line(text).value_or(BeginFields()).name), line.number});
      }
      settle(Follower::kText, out);
      skip(line, false);
      break;
    }
    case LineKind::kText:
      release_empty_line(out);
      settle(Follower::kText, out);
      skip(line, false);
      break;
  }
  place_.previous = kind;
  if (line.mail_starts) mail_since_data_ = true;
  return false;
}

bool EncodingReader::take_in_bulk(LineReader& lines, ByteSink& out) {
  if (form_ == Form::kBase64) return take_base64_in_bulk(lines, out);
  TextFile& file = lines.file();
  bool any = false;
  for (;;) {
    std::string_view text = file.buffered();
    // A terminator is no data line to the reader: the lines after it are
    // judged by what it means.
    if (!text.empty() && (six_bit_value(text.front()) == 0 || greater_than_full(text))) return any;
    // After the data's last line, a data line is read by itself: it is said.
    if (last_line_read_) return any;
    // After mail text, a rule of the full lines' count is held: read by
    // itself.
    if (!place_.after_data && is_rule(text.substr(0, text.find_first_of("\r\n")))) return any;
    // Before its mail has told how it was sent, a line whose escapes may
    // be quoted-printable's is read by itself: the run ends before it.
    if (lines.escapes_unknown()) text = text.substr(0, lines.plain_front(window(text)));
    unsigned char* room = out.reserve(kMaxRequest);
    std::size_t written = 0;
    std::size_t taken_lines = 0;
    std::size_t taken = decode_data_lines(text.data(), text.size(), room, kMaxRequest - kBulkSlack,
                                          written, taken_lines);
    // A line of another count than the full lines' ends the run as it
    // ends the data line by line: before it if greater (no data line), after
    // it if less (the data's last), and before it if it comes first after
    // mail text (held there until what follows tells). (The run's first line
    // is the encoding's first when none came before it.)
    const int full = full_count_ > 0 ? full_count_ : six_bit_value(text.front());
    if (written != taken_lines * static_cast<std::size_t>(full)) {
      taken =
          decode_data_lines(text.data(), lines_of_the_data(text, taken, full, place_.after_data),
                            room, kMaxRequest - kBulkSlack, written, taken_lines);
    }
    if (taken == 0) return any;
    out.commit(written);
    if (!zero_as_backtick_ && std::memchr(text.data(), '`', taken) != nullptr) {
      zero_as_backtick_ = true;
    }
    // The run's last line, from its start to its line break.
    std::size_t last_end = taken - 1;  // its LF
    while (last_end > 0 && text[last_end - 1] == '\r') --last_end;
    const std::size_t before = last_end == 0 ? 0 : text.find_last_of('\n', last_end - 1);
    const std::size_t last_start =
        last_end == 0 || before == std::string_view::npos ? 0 : before + 1;
    const int last_count = six_bit_value(text[last_start]);
    // What the run leaves is what its lines taken one by one leave: a run
    // that ends in a terminator (one character, its count 0) ends the data
    // as the terminator read by itself does.
    const bool ends_in_terminator = last_end - last_start == 1 && last_count == 0;
    const auto data_lines = static_cast<std::int64_t>(taken_lines) - (ends_in_terminator ? 1 : 0);
    data_decoded(six_bit_value(text.front()), data_lines, last_count);
    if (ends_in_terminator) take_terminator(out);
    place_.previous = ends_in_terminator ? LineKind::kTerminator : LineKind::kData;
    file.skip(taken, taken_lines);
    lines.data_lines_taken();
    any = true;
  }
}

bool EncodingReader::take_base64_in_bulk(LineReader& lines, ByteSink& out) {
  // Lines of the length of the encoding's first, once it is known, and
  // only before its last line: after it, "MEMO" is mail text, read line by
  // line.
  if (full_count_ <= 0 || base64_ended_) return false;
  TextFile& file = lines.file();
  bool any = false;
  for (;;) {
    // The lines taken hold no "=": sent as quoted-printable or not, they
    // read the same, whatever the mail has told.
    const std::string_view text = file.buffered();
    unsigned char* room = out.reserve(kMaxRequest);
    std::size_t written = 0;
    std::size_t taken_lines = 0;
    const std::size_t taken =
        decode_base64_lines(text.data(), text.size(), room, kMaxRequest - kBulkSlack, written,
                            taken_lines, static_cast<std::size_t>(full_count_));
    if (taken == 0) return any;
    out.commit(written);
    base64_width_unsure_ = false;  // lines of the first one's width right after it
    data_decoded(full_count_, static_cast<std::int64_t>(taken_lines), full_count_);
    place_.previous = LineKind::kData;
    file.skip(taken, taken_lines);
    lines.data_lines_taken();
    any = true;
  }
}

bool EncodingReader::greater_than_full(std::string_view text) const {
  return form_ == Form::kTraditional && full_count_ > 0 && !text.empty() &&
         six_bit_value(text.front()) > full_count_;
}

int EncodingReader::count_of(std::string_view text) const {
  // A base64 line's length stands for its count (a line is kept to 64 KiB).
  return form_ == Form::kBase64 ? static_cast<int>(text.size()) : six_bit_value(text.front());
}

bool EncodingReader::last_base64_line(std::string_view text) const {
  return text.back() == kBase64Pad || (full_count_ > 0 && count_of(text) < full_count_);
}

void EncodingReader::write_line(std::string_view text, ByteSink& out) {
  if (form_ == Form::kBase64) {
    if (last_base64_line(text)) {
      base64_ended_ = true;
    } else if (full_count_ < 0 && text.size() < kCommonBase64Width) {
      base64_width_unsure_ = true;
    }
    // A line's length stands for its count: the first is the full lines'.
    // (A base64 line may be as long as a line is kept.)
    base64_bytes_.resize(text.size());
    const std::size_t bytes = decode_base64_line(text, base64_bytes_.data()).value_or(0);
    out.write(base64_bytes_.data(), bytes);
    data_decoded(count_of(text), 1, count_of(text));
    return;
  }
  unsigned char* room = out.reserve(kMaxLineCount);
  out.commit(decode_text(text, room));
  if (text.find('`') != std::string_view::npos) zero_as_backtick_ = true;
  data_decoded(six_bit_value(text.front()), 1, six_bit_value(text.front()));
}

void EncodingReader::end_apart(std::int64_t line) {
  // In a later mail than the data's last line, a full one, the data's end
  // may stand after mails that lost the data's last lines. (An only line
  // shorter than encoders commonly write theirs is the data's last.)
  const bool short_only_line =
      lines_decoded_ == 1 &&
      full_count_ <
          (form_ == Form::kBase64 ? static_cast<int>(kCommonBase64Width) : kCommonFullCount);
  if (mail_since_data_ && !cut_since_data_ && !last_line_read_ && !base64_ended_ &&
      !short_only_line && place_.run.lines == 0 && tail_.lines == 0) {
    section_.damage.end_apart(line);
  }
}

void EncodingReader::take_tail(ByteSink& out) {
  if (tail_.lines == 0) return;
  out.write(tail_.bytes.data(), tail_.bytes.size());
  section_.damage.doubtful_decoded({tail_.lines, tail_.first_line});
  section_.damage.escapes_doubtful(tail_.escapes_doubtful);
  tail_ = HeldRun();
}

void EncodingReader::data_decoded(int count, std::int64_t lines, int last_count) {
  tail_ = HeldRun();  // data after it: it was mail text
  mail_since_data_ = false;
  cut_since_data_ = false;
  lines_decoded_ += lines;
  if (full_count_ < 0) full_count_ = count;
  last_line_read_ = last_count < full_count_;
  section_.found_data = true;
  section_.data_lines += lines;
  place_.after_data = true;
  data_ended_ = false;
  section_.damage.data();
}

void EncodingReader::hold(const Line& line, ByteSink& out) {
  HeldRun& run = place_.run;
  // A line short of the full count stands only last in the data: a line
  // after it cannot be data, so the run before it is mail text.
  if (run.lines > 0 && !run.last_full) settle(Follower::kText, out);
  const int count = count_of(line.text);
  if (run.lines == 0) {
    run.first_line = line.number;
    run.after_data = place_.after_data;
    run.full_count = full_count_ >= 0 ? full_count_ : count;
  }
  const bool full = count == run.full_count;
  ++run.lines;
  if (full) run.full.add(1, line.number);
  if (line.kind == LineKind::kOdd) run.odd.add(1, line.number);
  if (line.escapes_doubtful) run.escapes_doubtful.add(1, line.number);
  run.last_full = full;
  run.last_count = count;
  run.last_stripped = line.kind == LineKind::kStripped;
  run.longest = std::max(run.longest, line.text.size());
  if (line.kind != LineKind::kData) run.whole = false;
  run.ends_base64 = form_ == Form::kBase64 && last_base64_line(line.text);
  run.ends_padded = form_ == Form::kBase64 && line.text.back() == kBase64Pad;
  if (form_ == Form::kBase64) {
    base64_bytes_.resize(line.text.size());
    const std::size_t bytes = decode_base64_line(line.text, base64_bytes_.data()).value_or(0);
    run.bytes.append(reinterpret_cast<const char*>(base64_bytes_.data()), bytes);
  } else {
    unsigned char decoded[kMaxLineCount];
    run.bytes.append(reinterpret_cast<const char*>(decoded), decode_text(line.text, decoded));
  }
  if (run.after_data && run.bytes.size() >= kMaxHeldRun && run.full.count == run.lines) {
    settle(Follower::kData, out);
  }
}

bool EncodingReader::settle(Follower follower, ByteSink& out) {
  HeldRun& run = place_.run;
  if (run.lines == 0) return false;
  if (last_line_read_) {
    // After the data's last line no line is data, nor doubtful: a held one
    // is mail text of a data line's shape ("about" reads as a line of 1
    // byte).
    section_.damage.skipped(run.lines, run.first_line);
    place_.after_data = false;
    run = HeldRun();
    return false;
  }
  const bool all_full = run.full.count == run.lines;
  const bool all_but_last_full = all_full || (run.full.count == run.lines - 1 && !run.last_full);
  bool data = false;
  if (all_full && run.lines >= kConvincingRun && full_count_ >= 0) {
    // So many lines of the full lines' count in a row are data wherever they
    // stand: no mail text is written so. But the first of them, right after
    // mail text, may be mail text of that shape ("MEMO"): that is said.
    data = true;
    if (!run.after_data) section_.damage.doubtful_decoded({1, run.first_line});
  } else if (run.after_data) {
    switch (follower) {
      case Follower::kData:
      case Follower::kFrame:
        data = all_full;
        break;
      case Follower::kTerminator:
      case Follower::kClosingCut:
        // The last line of the file may be short; before a closing cut
        // line, its terminator is in the next section.
        data = all_but_last_full;
        break;
      case Follower::kText:
        // "=" fills only the last cell of an encoding: such a line is its
        // last, whatever mail text a person put below it.
        data = all_but_last_full && run.ends_padded;
        break;
    }
  } else {
    // After mail text: lines of the encoding's full count that data
    // follows, said to be doubtful, for mail text of that shape may stand
    // there ("MAILER-DAEMON" above the first data line of a section).
    data = full_count_ >= 0 && ((follower == Follower::kData && all_full) ||
                                (follower == Follower::kTerminator && all_but_last_full));
    // A whole data line, the data's end right after it, is its last line as
    // encoders write it, whatever stands before it (a section's mail).
    const bool last_as_written =
        form_ == Form::kTraditional && run.whole && follower == Follower::kTerminator;
    if (data && !last_as_written) section_.damage.doubtful_decoded({run.lines, run.first_line});
  }
  if (data) {
    out.write(run.bytes.data(), run.bytes.size());
    section_.damage.odd_decoded(run.odd);
    section_.damage.escapes_doubtful(run.escapes_doubtful);
    data_decoded(run.full_count, run.lines, run.last_count);
    if (run.ends_base64) base64_ended_ = true;
  } else {
    // Lines that end in a short one may be the end of the data, cut from
    // its terminator by mail text: kept until the terminator tells. Those
    // right after the data are kept over later ones after mail text.
    if (all_but_last_full && !run.last_full && run.last_count < run.full_count &&
        full_count_ >= 0 && !data_ended_ && (run.after_data || !tail_.after_data)) {
      tail_ = run;
    }
    // Lines of the full count, where data stood or among mail text (mail
    // put in among the data, "Thanks,", then the data's next line, 45 zeros
    // stripped to "M"), may have been data: that is said. (After the data's
    // last line none can be: that was settled above.)
    section_.damage.skipped(run.lines, run.first_line, run.full);
    place_.after_data = false;
  }
  run = HeldRun();
  return data;
}

void EncodingReader::take_terminator(ByteSink& out, bool last_line) {
  // An empty line before a closing cut line, perhaps no terminator, tells
  // of the lines before it what the cut line does, and leaves lines kept as
  // the data's possible end for the end line to tell.
  settle(last_line ? Follower::kTerminator : Follower::kClosingCut, out);
  if (last_line) take_tail(out);
  section_.found_data = true;
  ++section_.data_lines;  // as a run of lines taken in bulk counts it
  section_.damage.data();
  place_.after_data = false;
  data_ended_ = true;
  if (last_line) last_line_read_ = true;
}

void EncodingReader::release_empty_line(ByteSink& out) {
  if (place_.held_empty_line == 0) return;
  const bool run_after_data = place_.run.lines > 0 && place_.run.after_data;
  const bool after_data = settle(Follower::kFrame, out) || place_.empty_after_data;
  section_.damage.skipped(1, place_.held_empty_line, {}, !in_frame());
  place_.after_data = false;
  // Right after the data, or after lines kept as its possible end, it may
  // have been the terminator, a blank that a mailer stripped, its end line
  // still to come after mail text or in the next section.
  if (after_data || (run_after_data && tail_.lines > 0)) data_ended_ = true;
  place_.held_empty_line = 0;
}

void EncodingReader::skip(const Line& line, bool boundary) {
  section_.damage.skipped(1, line.number, {}, boundary);
  place_.after_data = false;
  // Mail text right after a short first base64 line: it was the only one.
  if (base64_width_unsure_) {
    base64_width_unsure_ = false;
    base64_ended_ = true;
    base64_end_inferred_ = true;
  }
}

void EncodingReader::finish(ByteSink& out) {
  release_empty_line(out);
  settle(Follower::kFrame, out);
  // A part a cut line opened that the text ends in is a section without its
  // closing cut line, as a framed one would be.
  if (!framed_ && place_.in_cut_part) section_.opened = true;
  section_.damage.end_of_section();
}
