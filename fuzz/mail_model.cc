#include "fuzz/mail_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "codec/line_format.h"
#include "common/file_names.h"
#include "common/settings.h"
#include "encode/encoder.h"
#include "tests/support/recorded_events.h"
#include "tests/support/temp_dir.h"

namespace {

// How many bytes of a fuzz input a choice below `bound` takes.
int choice_width(std::uint32_t bound) { return bound <= 0x100 ? 1 : bound <= 0x10000 ? 2 : 4; }

}  // namespace

std::uint32_t InputChoices::below(std::uint32_t bound) {
  std::uint32_t value = 0;
  for (int i = 0; i < choice_width(bound); ++i) {
    std::uint32_t byte = 0;
    if (size_ > 0) {
      byte = *data_++;
      --size_;
    }
    value = (value << 8) | byte;
  }
  return value % bound;
}

std::uint32_t SeededChoices::below(std::uint32_t bound) {
  const auto value = static_cast<std::uint32_t>(random_() % bound);
  for (int shift = 8 * (choice_width(bound) - 1); shift >= 0; shift -= 8) {
    recorded_ += static_cast<char>((value >> shift) & 0xFF);
  }
  return value;
}

namespace {

// The bulk of a file's bytes, from one seed, so that a fuzz input stays
// small whatever the size of the file it makes (splitmix64).
class ByteStream {
 public:
  explicit ByteStream(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(next() % bound); }
  char byte() { return static_cast<char>(next() & 0xFF); }

 private:
  std::uint64_t state_;
};

// The files' bytes: random, or rich in zero bytes, so that an encoder that
// writes a space for a zero value ends many lines in blanks for a mailer to
// strip.
std::string file_bytes(Choices& choices, std::string& story) {
  const std::uint32_t size_class = choices.below(32);
  std::size_t size;
  if (size_class < 10) {
    size = choices.between(1, 64);
  } else if (size_class < 12) {
    size = 0;
  } else if (size_class < 22) {
    size = choices.between(65, 4096);
  } else if (size_class < 30) {
    size = choices.between(4097, 65536);
  } else {
    size = choices.between(65537, 400000);
  }
  const std::uint32_t kind = choices.below(5);
  ByteStream stream(choices.below(0xFFFFFFFF));
  std::string bytes(size, '\0');
  static constexpr const char* kKinds[] = {"random", "zero-rich", "zero", "text", "sparse"};
  switch (kind) {
    case 0:
      for (char& b : bytes) b = stream.byte();
      break;
    case 1:
      // Per 45 bytes, an encoder's full line: zero, zero from a point on,
      // or random.
      for (std::size_t at = 0; at < size; at += 45) {
        const std::size_t end = std::min(size, at + 45);
        const std::uint32_t line = stream.below(4);
        const std::size_t zero_from = line == 0 ? at : line == 1 ? at + stream.below(45) : end;
        for (std::size_t i = at; i < end; ++i) bytes[i] = i >= zero_from ? '\0' : stream.byte();
      }
      break;
    case 2:
      break;
    case 3:
      for (char& b : bytes) {
        const std::uint32_t c = stream.below(100);
        b = c < 8 ? '\n' : static_cast<char>(' ' + c % 95);
      }
      break;
    default:
      for (char& b : bytes) b = stream.below(16) == 0 ? stream.byte() : '\0';
      break;
  }
  story += std::to_string(size) + " bytes (" + kKinds[kind] + ")";
  return bytes;
}

// The text form's cells for `bytes`, with `zero` for a value of 0.
std::string cells_of(std::string_view bytes, char zero) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    unsigned char b[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3 && at + i < bytes.size(); ++i) {
      b[i] = static_cast<unsigned char>(bytes[at + i]);
    }
    const int values[4] = {b[0] >> 2, ((b[0] & 3) << 4) | (b[1] >> 4),
                           ((b[1] & 15) << 2) | (b[2] >> 6), b[2] & 63};
    for (int v : values) out += v == 0 ? zero : static_cast<char>(' ' + v);
  }
  return out;
}

enum class Form { kOwn, kGnu, kPython, kBase64 };

// One file of an encoding, as its encoder wrote it, without line ends.
struct Part {
  std::vector<std::string> lines;
  std::string line_end;        // the encoder's: CR LF for this program's form, LF else
  std::size_t first_data = 0;  // the first data line or terminator, which a clip leaves
  bool framed = false;         // cut lines open and close it
  bool first = false;          // holds the begin line
  bool last = false;           // holds the end line
};

// The lines of `text` ended by `end`; a last line without it is kept.
std::vector<std::string> split_lines(const std::string& text, std::string_view end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find(end, start);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + end.size();
  }
  return lines;
}

// The encoding of `original` by encode_file: this program's form, one file
// or, with `may_split`, a series.
std::vector<Part> own_parts(Choices& choices, const NamedFile& original, bool may_split,
                            std::string& story) {
  Settings settings;
  settings.interactive = false;
  settings.cells_per_line = static_cast<std::int16_t>(1 + (14 + choices.below(19)) % 19);
  settings.split_large_files = may_split;
  // A budget that makes a few dozen sections at most, and for a short file
  // now and then one that makes a section of every line.
  const std::size_t line_bytes = 3 * static_cast<std::size_t>(settings.cells_per_line);
  const std::size_t line_length = 4 * static_cast<std::size_t>(settings.cells_per_line) + 3;
  const std::size_t lines = (original.bytes.size() + line_bytes - 1) / line_bytes;
  const std::size_t encoded = lines * line_length + 10;
  const std::size_t sections = 1 + choices.below(12);
  std::size_t budget = std::max(line_length, encoded / sections);
  budget += choices.below(static_cast<std::uint32_t>(line_length + 1));
  if (lines <= 40 && choices.one_in(8))
    budget = choices.between(1, static_cast<std::uint32_t>(3 * line_length));
  settings.max_output_size = static_cast<std::int32_t>(budget);

  write_file(original.name, original.bytes);
  std::string output;
  RecordedEncodeEvents events;
  const EncodeResult result = encode_file(settings, original.name, output, events);
  if (result.outcome != EncodeOutcome::kEncoded) {
    std::fprintf(stderr, "the encoder failed on %s\n", original.name.c_str());
    std::abort();
  }
  std::remove(original.name.c_str());
  std::vector<std::string> texts;
  if (may_split) {
    for (std::int64_t number = 1; file_exists(section_name(original.name, number)); ++number) {
      const std::string name = section_name(original.name, number);
      texts.push_back(read_file(name));
      std::remove(name.c_str());
    }
  } else {
    texts.push_back(read_file(output));
    std::remove(output.c_str());
  }
  std::vector<Part> parts;
  for (const std::string& text : texts) {
    Part part;
    part.lines = split_lines(text, "\r\n");
    part.line_end = "\r\n";
    part.framed = true;
    part.first = parts.empty();
    part.first_data = part.first ? 3 : 2;  // after the empty line, the cut line (and begin line)
    parts.push_back(std::move(part));
  }
  parts.back().last = true;
  story += ", this program's form with " + std::to_string(settings.cells_per_line) +
           " cells a line" +
           (may_split ? ", split at " + std::to_string(budget) + " into " +
                            std::to_string(parts.size()) + " sections"
                      : "");
  return parts;
}

// `bytes` in base64, "=" filling the last cell.
std::string base64_of(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    unsigned char b[3] = {0, 0, 0};
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(bytes[at + i]);
    const int values[4] = {b[0] >> 2, ((b[0] & 3) << 4) | (b[1] >> 4),
                           ((b[1] & 15) << 2) | (b[2] >> 6), b[2] & 63};
    for (std::size_t i = 0; i < 4; ++i) out += i <= n ? kAlphabet[values[i]] : '=';
  }
  return out;
}

// The encoding of `original` as GNU's encoder writes it (a backtick for
// zero, mode 644), as Python's binascii does (a space for zero, one space
// as the terminator; mode 666), or in base64 as GNU's encoder writes it
// with -m (lines of 60 characters, "===="), in parts that a person split
// off by hand at line breaks, with or without cut lines around each. With
// `line_bytes` other than 45, the lines hold that many bytes each (base64
// of other widths: 3 bytes to 4 characters).
std::vector<Part> other_parts(Choices& choices, Form form, const NamedFile& original,
                              bool may_split, std::string& story, std::size_t line_bytes = 45) {
  const char zero = form == Form::kGnu ? '`' : ' ';
  std::vector<std::string> lines = {(form == Form::kGnu      ? "begin 644 "
                                     : form == Form::kBase64 ? "begin-base64 644 "
                                                             : "begin 666 ") +
                                    original.name};
  const std::string& bytes = original.bytes;
  for (std::size_t at = 0; at < bytes.size(); at += line_bytes) {
    const std::string_view chunk = std::string_view(bytes).substr(at, line_bytes);
    lines.push_back(form == Form::kBase64
                        ? base64_of(chunk)
                        : static_cast<char>(' ' + chunk.size()) + cells_of(chunk, zero));
  }
  if (form != Form::kBase64) lines.push_back(std::string(1, zero));
  lines.push_back(form == Form::kBase64 ? "====" : "end");

  // Where each later part starts: never before the first data line.
  std::vector<std::size_t> starts = {0};
  // (A base64 encoding of an empty file is its begin line and "====".)
  const std::uint32_t wanted = may_split && lines.size() > 2 ? choices.below(8) : 0;
  for (std::uint32_t i = 0; i < wanted; ++i) {
    starts.push_back(choices.between(2, static_cast<std::uint32_t>(lines.size() - 1)));
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  const bool framed = starts.size() > 1 && choices.one_in(2);

  std::vector<Part> parts;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t stop = i + 1 < starts.size() ? starts[i + 1] : lines.size();
    Part part;
    if (framed) part.lines = {"", std::string(kCutLine)};
    part.lines.insert(part.lines.end(), lines.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                      lines.begin() + static_cast<std::ptrdiff_t>(stop));
    if (framed) part.lines.emplace_back(kCutLine);
    part.line_end = "\n";
    part.framed = framed;
    part.first = i == 0;
    part.last = i + 1 == starts.size();
    part.first_data = (framed ? 2 : 0) + (part.first ? 1 : 0);
    parts.push_back(std::move(part));
  }
  story += form == Form::kGnu      ? ", GNU's form"
           : form == Form::kBase64 ? ", GNU's base64 form"
                                   : ", Python's form";
  if (parts.size() > 1) {
    story += ", split by hand into " + std::to_string(parts.size()) + " parts" +
             (framed ? " with cut lines" : " without cut lines");
  }
  return parts;
}

// A line of a mail, and what it is.
enum class Kind { kHeader, kText, kContent };
struct Line {
  std::string text;
  Kind kind;
  bool first_data = false;  // the first data line of a part: a clip leaves it
  // Mail text placed with the line above it as one block: nothing is put
  // between them.
  bool joined = false;
};

// Mail text shaped as the mail lines of the decoder's worst cases. Each
// block is placed whole.
struct Block {
  std::vector<std::string_view> lines;
  // It holds a line in the form's characters of exactly a data line's
  // length (a line of one space is a terminator): mail text only where
  // no decoder can take it for data, outside an encoding or its cut lines.
  bool data_shaped = false;
  // Plain prose or a quote, no line of it shaped like an encoding's: it
  // leaves mail clean. The others hold a line shaped like a begin line, a
  // data line (of a data line's length for its first character: "about",
  // "list mailing list"), a stripped data line or a terminator, or a rule.
  bool ordinary = false;
};
const Block kBlocks[] = {
    {{"please confirm by the", "end of the week."}, false, true},
    {{"Let us", "begin 10 minutes before the call."}},
    {{"begin 2 hours earlier tomorrow.", "-- "}},
    {{"begin 5 hours of work", "OK", "end of the week."}},
    {{"begin 2 hours later tomorrow.", "-- "}},
    {{"begin 3 weeks from now, as promised", ""}},
    {{"end of the week."}, false, true},
    {{"list mailing list"}},
    {{"about"}},
    {{"PART 2 OF 5"}},
    {{"MAILER-DAEMON"}},
    {{"OK"}},
    {{"M"}},
    {{"MEMO"}},
    {{"------------"}},
    {{"----------------------------------------"}},
    {{"> Could you send it again?", "> > It never came.", ">"}, false, true},
    {{" ", "MEMO"}, true},
    {{"---------------------"}, true},  // 21 characters: count 13, 5 cells
};
// Lines of plain mail text: a character outside the form in each, so that
// no decoder could take one for data.
constexpr std::string_view kProse[] = {"Here it is.",   "Here is the next part:", "Thanks,",
                                       "See you soon.", "Talk to you later.",     "Best regards"};
// What may stand right above the data of a later part without cut lines:
// an empty line or prose, and now and then mail text in the form's
// characters that is no data line by its length. It may be a data line
// stripped of its blanks, and nothing tells which: a decoder may take it
// for either only if it says it could not tell.
constexpr std::string_view kAboveData[] = {"", "Here is the next part:"};
constexpr std::string_view kDoubtfulAboveData[] = {"MAILER-DAEMON", "MEMO", "PART 2 OF 5", "OK",
                                                   "M"};

std::string_view pick(Choices& choices, const auto& options) {
  return options[choices.below(static_cast<std::uint32_t>(std::size(options)))];
}

// A header line of exactly `length` characters (when `length` is longer
// than `start`), else `start` as it stands.
std::string header_of_length(std::string start, std::size_t length) {
  static constexpr std::string_view kFiller = "mail.example.org.relay.";
  while (start.size() < length) start += kFiller[start.size() % kFiller.size()];
  return start;
}

// Whether a line has the length of a data line of the count its first
// character stands for: a header of it is shaped like a data line changed
// on its way.
bool of_data_line_length(std::string_view line) {
  return !line.empty() && line.size() == data_line_chars(six_bit_value(line.front()));
}

// Places `count` blocks, choosing only those that may stand in a place
// `outside` an encoding (or its cut lines). A block that ends in a line
// shaped like a begin line is followed by prose, so that no data line
// stands right below it. A block placed that is not ordinary clears
// `clean`.
void place_blocks(Choices& choices, int count, bool outside, std::vector<Line>& mail, bool& clean,
                  std::string& story) {
  for (int i = 0; i < count; ++i) {
    const Block& block = kBlocks[choices.below(static_cast<std::uint32_t>(std::size(kBlocks)))];
    if (block.data_shaped && !outside) continue;
    if (!block.ordinary) clean = false;
    for (std::string_view line : block.lines) {
      mail.push_back({std::string(line), Kind::kText, false, line != block.lines.front()});
    }
    if (block.lines.back().starts_with(kBeginMark)) {
      mail.push_back({std::string(pick(choices, kProse)), Kind::kText, false, true});
    }
    story += " [" + std::string(block.lines.front()) + "]";
  }
}

// What a mailer did to one mail.
struct Treatment {
  bool stripped = false;  // trailing blanks taken off every line
  bool quoted_printable = false;
  std::string line_end;
  std::string content_line_end;  // the encoding's own lines, pasted into the mail
};

// The part's lines in a mail: headers, greeting, quoted text, the mail
// lines of the worst cases, signature and footer. In a part without cut
// lines, what stands right above data and right below it is chosen so
// that no decoder could take it for data: prose below, and above, at
// most a line that may be a stripped data line. Text shaped like an
// encoding's lines clears `clean`.
std::vector<Line> wrap_in_mail(Choices& choices, const Part& part, const std::string& subject,
                               bool in_mailbox, const Treatment& treatment, bool& clean,
                               std::string& story) {
  std::vector<Line> mail;
  const bool bare = !in_mailbox && choices.one_in(4);
  const bool data_at_top = !part.framed && !part.first;
  const bool data_at_bottom = !part.framed && !part.last;
  if (bare) {
    story += "; bare";
  } else {
    if (in_mailbox)
      mail.push_back({"From alice@example.org Mon Dec 14 10:00:00 2026", Kind::kHeader});
    mail.push_back({"From: Alice Example <alice@example.org>", Kind::kHeader});
    if (choices.below(4) != 3) mail.push_back({"To: list@example.org", Kind::kHeader});
    if (choices.one_in(4)) {
      mail.push_back({"Subject: " + subject + ", as you asked for it at the meeting of the whole",
                      Kind::kHeader});
      mail.push_back({" team last week", Kind::kHeader});
    } else {
      mail.push_back({"Subject: " + subject, Kind::kHeader});
    }
    if (choices.one_in(4)) {
      // Headers of any length: longer than the decoder's pieces of a line.
      const std::size_t length = choices.between(40, 400);
      mail.push_back(
          {header_of_length("Received: from relay.example.org by ", length), Kind::kHeader});
      if (of_data_line_length(mail.back().text)) clean = false;
      story += "; Received: of " + std::to_string(length) + " characters";
    }
    if (choices.below(4) != 3) {
      // "Message-ID" starts with "M", the count of a full line: at 61
      // characters it has a full line's length.
      const std::size_t length = choices.one_in(3) ? 61 : choices.between(20, 120);
      mail.push_back({header_of_length("Message-ID: <", length - 1) + ">", Kind::kHeader});
      if (of_data_line_length(mail.back().text)) clean = false;
      story += "; Message-ID: of " + std::to_string(length) + " characters";
    }
    if (choices.below(4) != 3) {
      // "D" calls for 49 characters.
      const std::string date = "Date: Mon, 14 Dec 2026 10:00:00 +0100";
      const bool shaped = choices.one_in(3);
      mail.push_back({shaped ? header_of_length(date + " (", 48) + ")" : date, Kind::kHeader});
      if (of_data_line_length(mail.back().text)) clean = false;
      if (shaped) story += "; Date: of 49 characters";
    }
    if (treatment.quoted_printable) {
      mail.push_back({"MIME-Version: 1.0", Kind::kHeader});
      mail.push_back({"Content-Type: text/plain; charset=us-ascii", Kind::kHeader});
      mail.push_back({"Content-Transfer-Encoding: quoted-printable", Kind::kHeader});
    }
    mail.push_back({"", Kind::kHeader});
    if (choices.below(3) != 2) {
      mail.push_back({"Hello,", Kind::kText});
      mail.push_back({"", Kind::kText});
    }
    if (choices.one_in(4)) {
      mail.push_back({"> Could you send it again?", Kind::kText});
      mail.push_back({"> > It never came through.", Kind::kText});
      mail.push_back({">", Kind::kText});
      mail.push_back({"", Kind::kText});
    }
  }
  // Half the time one or two blocks above the part, and as many below.
  const int above = std::max(0, static_cast<int>(choices.below(4)) - 1);
  if (above > 0) {
    story += "; above:";
    place_blocks(choices, above, part.framed || part.first, mail, clean, story);
    if (data_at_top) mail.push_back({std::string(pick(choices, kProse)), Kind::kText});
  }
  // A bare part may start with its data.
  if (data_at_top && !mail.empty()) {
    const bool doubtful = choices.one_in(4);
    const std::string_view line =
        doubtful ? pick(choices, kDoubtfulAboveData) : pick(choices, kAboveData);
    if (doubtful) clean = false;
    mail.push_back({std::string(line), Kind::kText});
    story += "; right above the data: [" + std::string(line) + "]";
  }
  for (std::size_t i = 0; i < part.lines.size(); ++i) {
    mail.push_back({part.lines[i], Kind::kContent, i == part.first_data});
  }
  const int below = std::max(0, static_cast<int>(choices.below(4)) - 1);
  if (data_at_bottom && (below > 0 || !bare)) {
    mail.push_back({std::string(pick(choices, kProse)), Kind::kText});
  }
  if (below > 0) {
    story += "; below:";
    place_blocks(choices, below, part.framed || part.last, mail, clean, story);
  }
  if (!bare) {
    if (choices.below(3) != 2) {
      mail.push_back({"", Kind::kText});
      mail.push_back({"-- ", Kind::kText});
      mail.push_back({"Alice Example, Springfield", Kind::kText});
    }
    if (choices.one_in(3)) {
      story += "; list footer";
      mail.push_back({"_______________________________________________", Kind::kText});
      mail.push_back({"list mailing list", Kind::kText});
      mail.push_back({"list@example.org", Kind::kText});
      mail.push_back({"https://example.org/mailman/listinfo/list", Kind::kText});
    }
  }
  return mail;
}

// A line as a mail program sends it on in quoted-printable, by the rules
// of Python's binascii.b2a_qp (and so quopri): "=" and bytes outside
// printable ASCII as "=XX"; a line of one "." as "=2E"; a blank at the end
// of a line as "=20"; a line that would pass 76 characters broken with a
// final "=", never inside an escape.
std::vector<std::string> quoted_printable(const std::string& line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  constexpr std::size_t kMaxLine = 76;
  std::vector<std::string> out;
  std::string current;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    const bool last = i + 1 == line.size();
    const bool escape = c > 126 || c == '=' || (c == '.' && current.empty() && last) ||
                        (c < 33 && c != ' ' && c != '\t');
    const std::size_t width = escape ? 3 : 1;
    if (current.size() + width >= kMaxLine && (escape || !last)) {
      out.push_back(current + "=");
      current.clear();
    }
    if (escape) {
      current += '=';
      current += kHex[c >> 4];
      current += kHex[c & 15];
    } else {
      current += static_cast<char>(c);
    }
  }
  if (!current.empty() && (current.back() == ' ' || current.back() == '\t')) {
    const auto c = static_cast<unsigned char>(current.back());
    current.back() = '=';
    current += kHex[c >> 4];
    current += kHex[c & 15];
  }
  out.push_back(current);
  return out;
}

// A mail as its file holds it.
struct Rendered {
  std::string text;
  std::string line_end;
  // A clip anywhere in [clip_low, clip_high) cuts into the part's own
  // text, leaving its first data line whole; none when they are equal.
  std::size_t clip_low = 0;
  std::size_t clip_high = 0;
};

Rendered render(const std::vector<Line>& mail, const Treatment& treatment) {
  Rendered out;
  out.line_end = treatment.line_end;
  bool in_body = false;
  for (const Line& line : mail) {
    std::string text = line.text;
    if (treatment.stripped) text.erase(text.find_last_not_of(" \t") + 1);
    // Quoted-printable is the body's: the headers and the line that ends
    // them stand as they are.
    if (line.kind != Kind::kHeader) in_body = true;
    std::vector<std::string> physical = {text};
    if (treatment.quoted_printable && in_body) physical = quoted_printable(text);
    if (line.kind == Kind::kHeader && line.text.empty()) in_body = true;
    const std::string& end =
        line.kind == Kind::kContent ? treatment.content_line_end : treatment.line_end;
    for (const std::string& piece : physical) {
      out.text += piece;
      if (line.kind == Kind::kContent) out.clip_high = out.text.size();
      out.text += end;
    }
    if (line.first_data) out.clip_low = out.text.size();
  }
  out.clip_high = std::max(out.clip_high, out.clip_low);
  return out;
}

constexpr std::string_view kLineEnds[] = {"\n", "\r\n", "\r", "\r\r\n"};
constexpr std::string_view kLineEndNames[] = {"LF", "CR LF", "CR", "CR CR LF"};

// Chooses what mailers did to one mail: 0 leaves the encoder's own line
// ends and nothing else changed.
Treatment treat(Choices& choices, const Part& part, std::string& story) {
  Treatment treatment;
  treatment.stripped = choices.one_in(2);
  treatment.quoted_printable = choices.one_in(4);
  const std::uint32_t end = choices.below(5);
  treatment.line_end = end == 0 ? part.line_end : std::string(kLineEnds[end - 1]);
  treatment.content_line_end = treatment.line_end;
  if (choices.one_in(6)) {
    treatment.content_line_end = std::string(kLineEnds[choices.below(4)]);
  }
  const auto name = [](const std::string& e) {
    for (std::size_t i = 0; i < std::size(kLineEnds); ++i) {
      if (kLineEnds[i] == e) return std::string(kLineEndNames[i]);
    }
    return std::string("?");
  };
  story += " " + name(treatment.line_end);
  if (treatment.content_line_end != treatment.line_end) {
    story += ", the encoding's lines " + name(treatment.content_line_end);
  }
  if (treatment.stripped) story += ", stripped";
  if (treatment.quoted_printable) story += ", quoted-printable";
  return treatment;
}

constexpr std::string_view kStems[] = {"report", "photo", "notes", "data", "archive"};
constexpr std::string_view kExtensions[] = {".pdf", ".jpg", ".txt", ".bin", ".tar.gz"};

// Files that the begin-like lines of kBlocks would name.
constexpr std::string_view kDecoys[] = {"minutes", "hours", "weeks"};

// A mail of the scenario: its lines, what mailers did to it, and where
// its part stands in its encoding.
struct Mail {
  std::vector<Line> lines;
  Treatment treatment;
  bool framed = false;
  bool first = false;
  bool last = false;
  // A clip that leaves the rest of a series behind it unframed could not
  // be seen: a part that a person split off without cut lines ends
  // anywhere.
  bool clippable = false;
  // No text in it shaped like an encoding's lines (MailScenario::clean).
  bool clean = true;
};

Mail mail_of(Choices& choices, const Part& part, const std::string& subject, bool in_mailbox,
             std::string& story) {
  Mail mail;
  mail.treatment = treat(choices, part, story);
  mail.lines = wrap_in_mail(choices, part, subject, in_mailbox, mail.treatment, mail.clean, story);
  mail.framed = part.framed;
  mail.first = part.first;
  mail.last = part.last;
  mail.clippable = part.framed || part.last;
  return mail;
}

// A mail clipped inside its part's text: which mail, and how far past the
// first data line, counted in the bytes its part's text spans.
struct Clip {
  bool made = false;
  std::size_t mail = 0;
  std::uint32_t into = 0;
};

// Clips the mail `clip` names inside its part's text, `clip.into` bytes
// past its first data line (taken modulo the bytes its part spans), drawing
// `clip.into` first from `choices` when given; nothing when the part spans
// none. Returns the story of it.
std::string clip_mail(std::vector<Rendered>& rendered, Clip& clip, Choices* choices) {
  Rendered& mail = rendered[clip.mail];
  if (mail.clip_low >= mail.clip_high) return "";
  const auto span = static_cast<std::uint32_t>(mail.clip_high - mail.clip_low);
  if (choices != nullptr) clip.into = choices->below(span);
  clip.made = true;
  const std::size_t point = mail.clip_low + clip.into % span;
  const std::string story = "mail " + std::to_string(clip.mail + 1) + " clipped after " +
                            std::to_string(point) + " of its " + std::to_string(mail.text.size()) +
                            " bytes\n";
  mail.text.resize(point);
  if (clip.mail + 1 < rendered.size()) mail.text += mail.line_end;
  return story;
}

// The draws below are the wider scenarios' and come after all the others,
// so that an input made before them (the corpus) makes the same scenario
// as it did; a choice of 0 adds nothing.

// Mail text shaped like a begin line: "begin", a "mode" of digits, words.
// Such a line names the file the rest of it spells ("hours of work"),
// which the folder holds with precious content.
constexpr std::string_view kBeginShaped[] = {"begin 5 hours of work", "begin 2 weeks from now",
                                             "begin 100 copies were printed",
                                             "begin 0644 the review"};

// The name a begin-shaped line gives: what follows its mode and blanks.
std::string name_after_mode(std::string_view line) {
  line.remove_prefix(kBeginMark.size());
  while (!line.empty() && line.front() >= '0' && line.front() <= '7') line.remove_prefix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return std::string(line);
}

// Mail text in the form's characters of exactly a data line's length: "M"
// calls for 61 characters, "*" for 17.
const std::vector<std::string>& data_shaped_lines() {
  static const std::vector<std::string> lines = {"M" + std::string(60, '-'), "*** IMPORTANT ***"};
  return lines;
}

// What follows a begin-shaped line: a line of every kind. A word a data
// line stripped of its blanks could be, a data line's shape, a
// terminator's, an empty line, an end line, rules, a quoted-printable
// escape left as it was, a signature's mark, and prose.
const std::vector<std::string>& followers() {
  static const std::vector<std::string> lines = {"OK",
                                                 "TBD",
                                                 "MEMO",
                                                 data_shaped_lines()[0],
                                                 data_shaped_lines()[1],
                                                 " ",
                                                 "`",
                                                 "",
                                                 "end",
                                                 "-----",
                                                 "--",
                                                 "=20",
                                                 "-- ",
                                                 "Here it is."};
  return lines;
}

// Where mail text may be put into a mail, as the index of the line it goes
// before.
enum class Place {
  kBeforeBegin,      // right above the begin line
  kAfterBegin,       // right below it, above the first data line
  kAfterData,        // right below a data line
  kAfterEmpty,       // right below an empty line, in the mail or its part
  kAfterTerminator,  // between the terminator and the end line
  kAfterEnd,         // right below the end line
  kAfterClosingCut,  // right below the section's closing cut line
  kAboveSection,     // in the mail above the part
  kBelowSection,     // in the mail below the part: between two sections of a mailbox
};
constexpr std::string_view kPlaceNames[] = {
    "before the begin line",      "after the begin line", "after a data line",
    "after an empty line",        "after the terminator", "after the end line",
    "after the closing cut line", "above the section",    "below the section"};

// What an encoding's line is, by what its encoders write.
enum class Role { kText, kEmpty, kCut, kBegin, kData, kTerminator, kEnd };

Role role_of(const Line& line) {
  if (line.text.empty()) return Role::kEmpty;
  if (line.kind != Kind::kContent) return Role::kText;
  if (line.text == kCutLine) return Role::kCut;
  if (line.text.starts_with("begin")) return Role::kBegin;
  if (line.text == "end" || line.text == "====") return Role::kEnd;
  if (line.text == "`" || line.text == " ") return Role::kTerminator;
  return Role::kData;
}

// A point of a mail to put text at, and whether it is outside the
// encoding and its cut lines, where even a line of data's shape may stand.
struct Spot {
  std::size_t at;
  bool outside;
};

// The spots of `place` in `mail`. Nothing goes above the data of a part
// that a person split off without cut lines, nor below the data of one
// that another such part follows: there no decoder could tell mail text
// from the series' own.
std::vector<Spot> spots_of(const Mail& mail, Place place) {
  const std::vector<Line>& lines = mail.lines;
  std::size_t first_content = lines.size(), last_content = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != Kind::kContent) continue;
    first_content = std::min(first_content, i);
    last_content = i;
  }
  if (first_content == lines.size()) return {};
  // The encoding's text, its cut lines included, spans [open, close].
  std::size_t open = first_content, close = last_content;
  if (mail.framed) {
    while (role_of(lines[open]) != Role::kCut) ++open;
    while (role_of(lines[close]) != Role::kCut) --close;
  }
  const auto outside = [&](std::size_t at) {
    if (at <= open) return mail.framed || mail.first;
    if (at > close) return mail.framed || mail.last;
    return false;
  };
  const auto allowed = [&](std::size_t at) {
    if (!mail.framed && !mail.first && at <= first_content) return false;
    if (!mail.framed && !mail.last && at > last_content) return false;
    return true;
  };
  std::vector<Spot> spots;
  const auto add = [&](std::size_t at) {
    if (at < lines.size() && lines[at].joined) return;
    if (allowed(at)) spots.push_back({at, outside(at)});
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Role role = role_of(lines[i]);
    const bool content = lines[i].kind == Kind::kContent;
    switch (place) {
      case Place::kBeforeBegin:
        if (role == Role::kBegin) add(i);
        break;
      case Place::kAfterBegin:
        if (role == Role::kBegin) add(i + 1);
        break;
      case Place::kAfterData:
        if (role == Role::kData) add(i + 1);
        break;
      case Place::kAfterEmpty:
        if (role == Role::kEmpty) add(i + 1);
        break;
      case Place::kAfterTerminator:
        if (role == Role::kTerminator) add(i + 1);
        break;
      case Place::kAfterEnd:
        if (role == Role::kEnd) add(i + 1);
        break;
      case Place::kAfterClosingCut:
        if (content && mail.framed && i == close) add(i + 1);
        break;
      case Place::kAboveSection:
        if (i < first_content && lines[i].kind == Kind::kText) add(i);
        break;
      case Place::kBelowSection:
        if (i > last_content) add(i + 1);
        break;
    }
  }
  if (place == Place::kAboveSection) add(first_content);
  if (place == Place::kBelowSection) add(last_content + 1);
  return spots;
}

// Puts into `mail` now and then mail text that a decoder might take for
// an encoding's lines, in any place: a begin-shaped line and a line of any
// kind after it, or outside the encoding a line of a data line's shape;
// then prose, so that nothing that follows completes it. The names the
// begin-shaped lines give are added to `decoys`. Text put leaves the
// mail no longer clean.
void put_mail_text(Choices& choices, Mail& mail, std::vector<std::string>& decoys,
                   std::string& story) {
  const int count = std::max(0, static_cast<int>(choices.below(4)) - 1);
  for (int n = 0; n < count; ++n) {
    const auto place =
        static_cast<Place>(choices.below(static_cast<std::uint32_t>(std::size(kPlaceNames))));
    const std::vector<Spot> spots = spots_of(mail, place);
    const std::uint32_t which = choices.below(64);
    const bool data_shaped = choices.one_in(4);
    const std::string begin(pick(choices, kBeginShaped));
    const std::string follower(pick(choices, followers()));
    const std::string shaped(pick(choices, data_shaped_lines()));
    const std::string prose(pick(choices, kProse));
    if (spots.empty()) continue;
    mail.clean = false;
    const Spot spot = spots[which % spots.size()];
    std::vector<std::string> text;
    if (data_shaped && spot.outside) {
      text = {shaped};
    } else {
      text = {begin, follower};
      const std::string name = name_after_mode(begin);
      if (std::find(decoys.begin(), decoys.end(), name) == decoys.end()) decoys.push_back(name);
    }
    text.push_back(prose);
    std::vector<Line> lines;
    for (const std::string& line : text)
      lines.push_back({line, Kind::kText, false, !lines.empty()});
    mail.lines.insert(mail.lines.begin() + static_cast<std::ptrdiff_t>(spot.at), lines.begin(),
                      lines.end());
    story += "  mail text " + std::string(kPlaceNames[static_cast<int>(place)]) + ":";
    for (const std::string& line : text) story += " [" + line + "]";
    story += "\n";
  }
}

constexpr std::string_view kFromLine = "From alice@example.org Mon Dec 14 10:00:00 2026";
constexpr std::string_view kMimeHeaders[] = {"MIME-Version: 1.0",
                                             "Content-Type: text/plain; charset=us-ascii",
                                             "Content-Transfer-Encoding: quoted-printable"};

bool has_headers(const Mail& mail) {
  return !mail.lines.empty() && mail.lines.front().kind == Kind::kHeader;
}

// Sends `mail` as quoted-printable, or as it is, with the headers that say
// so.
void send_quoted_printable(Mail& mail, bool quoted_printable) {
  if (mail.treatment.quoted_printable == quoted_printable || !has_headers(mail)) return;
  mail.treatment.quoted_printable = quoted_printable;
  auto& lines = mail.lines;
  if (quoted_printable) {
    const auto end = std::find_if(lines.begin(), lines.end(), [](const Line& line) {
      return line.kind == Kind::kHeader && line.text.empty();
    });
    std::vector<Line> mime;
    for (std::string_view header : kMimeHeaders)
      mime.push_back({std::string(header), Kind::kHeader});
    lines.insert(end, mime.begin(), mime.end());
  } else {
    std::erase_if(lines, [](const Line& line) {
      return line.kind == Kind::kHeader &&
             std::find(std::begin(kMimeHeaders), std::end(kMimeHeaders), line.text) !=
                 std::end(kMimeHeaders);
    });
  }
}

// The header blocks that start mails: a mail of a mailbox without its
// "From " line (a header block after an empty line alone starts it), a
// mail on its own with one, and in a mailbox a mail sent as
// quoted-printable followed by one sent as it is.
void vary_headers(Choices& choices, std::vector<Mail>& mails, bool in_mailbox, std::string& story) {
  for (std::size_t i = 0; i < mails.size(); ++i) {
    Mail& mail = mails[i];
    if (!choices.one_in(3) || !has_headers(mail)) continue;
    const bool from_line = mail.lines.front().text.starts_with("From ");
    if (from_line) {
      mail.lines.erase(mail.lines.begin());
    } else {
      mail.lines.insert(mail.lines.begin(), {std::string(kFromLine), Kind::kHeader});
    }
    story += "  mail " + std::to_string(i + 1) + (from_line ? " without" : " with") +
             " its 'From ' line\n";
  }
  if (in_mailbox && mails.size() > 1 && choices.one_in(3)) {
    const std::size_t at = choices.below(static_cast<std::uint32_t>(mails.size() - 1));
    send_quoted_printable(mails[at], true);
    send_quoted_printable(mails[at + 1], false);
    story += "  mail " + std::to_string(at + 1) + " sent as quoted-printable, mail " +
             std::to_string(at + 2) + " as it is\n";
  }
}

// The `number`th name of `length` characters, for a begin line longer
// than a quoted-printable line, so that a mailer breaks it with a soft
// line break.
std::string long_name(std::size_t number, std::size_t length) {
  static constexpr std::string_view kWords = "minutes_of_the_meeting_of_the_whole_team_";
  std::string name = std::to_string(number) + "_";
  while (name.size() + 4 < length) name += kWords[name.size() % kWords.size()];
  return name + ".txt";
}

// The bytes of a short file: its whole base64 fits one line.
std::string short_bytes(Choices& choices, std::string& story) {
  const std::size_t size = choices.between(1, 57);
  ByteStream stream(choices.below(0xFFFFFFFF));
  std::string bytes(size, '\0');
  for (char& b : bytes) b = stream.byte();
  story += std::to_string(size) + " bytes (random)";
  return bytes;
}

// Another encoding in the same text, of a file of its own, in one mail: in
// base64 with lines of any multiple of 4 characters from 4 to 76, or all in
// one line, or in the traditional forms; now and then with a name so long
// that the mail, sent as quoted-printable, breaks its begin line.
Mail extra_encoding(Choices& choices, std::size_t number, MailScenario& scenario,
                    std::string& story) {
  NamedFile original;
  const bool long_named = choices.one_in(3);
  original.name = long_named
                      ? long_name(number, choices.between(67, 120))
                      : "extra" + std::to_string(number) + std::string(pick(choices, kExtensions));
  story += "file " + original.name + ": ";
  const std::uint32_t kind = choices.below(5);
  std::vector<Part> parts;
  if (kind == 0) {
    const std::size_t width = 4 * choices.between(1, 19);
    original.bytes = file_bytes(choices, story);
    parts = other_parts(choices, Form::kBase64, original, false, story, width / 4 * 3);
    story += " in lines of " + std::to_string(width) + " characters";
  } else if (kind == 1) {
    original.bytes = short_bytes(choices, story);
    parts = other_parts(choices, Form::kBase64, original, false, story, original.bytes.size());
    story += " in one line";
  } else {
    original.bytes = file_bytes(choices, story);
    parts = kind == 4 ? own_parts(choices, original, false, story)
                      : other_parts(choices, kind == 2 ? Form::kGnu : Form::kPython, original,
                                    false, story);
  }
  story += "\n  mail, " + original.name + ":";
  Mail mail = mail_of(choices, parts.front(), original.name, true, story);
  if (long_named && !mail.treatment.quoted_printable) {
    send_quoted_printable(mail, true);
    story += ", sent as quoted-printable";
  }
  story += "\n";
  scenario.originals.push_back(std::move(original));
  return mail;
}

// An encoding whose begin line names a file no decoder may write, an ESC
// in its name: the decoder must refuse it aloud, and go on.
Mail refused_encoding(Choices& choices, std::string& story) {
  NamedFile refused;
  refused.name = "report\x1b[1m.txt";
  refused.bytes = "the minutes of the meeting\n";
  story += "file report^[[1m.txt, a name to refuse: ";
  const std::vector<Part> parts = other_parts(choices, Form::kGnu, refused, false, story);
  story += "\n  mail, the refused name:";
  Mail mail = mail_of(choices, parts.front(), "the minutes", true, story);
  story += "\n";
  return mail;
}

// More encodings in one text, making a mailbox of it: after the mails
// drawn before, and now and then, first of all, one whose name is refused.
// Returns how many mails were put before the others.
std::size_t add_encodings(Choices& choices, std::vector<Mail>& mails, MailScenario& scenario,
                          std::string& story) {
  // Half the time none, else one or two.
  const std::uint32_t drawn = choices.below(4);
  for (std::uint32_t number = 1; number < drawn; ++number) {
    mails.push_back(extra_encoding(choices, number, scenario, story));
  }
  if (!choices.one_in(5)) return 0;
  mails.insert(mails.begin(), refused_encoding(choices, story));
  scenario.refused = true;
  scenario.clean = false;
  return 1;
}

}  // namespace

MailScenario make_mail_scenario(Choices& choices) {
  MailScenario scenario;
  std::string& story = scenario.story;
  // 0: one file; 1: a series, one mail a section, merged with -m;
  // 2: a mailbox of several encodings; 3: a mailbox of all the sections of
  // one series, decoded without -m.
  const std::uint32_t shape = choices.below(4);
  bool in_mailbox = shape >= 2;
  const bool series = shape == 1 || shape == 3;
  const std::uint32_t encodings = shape == 2 ? choices.between(2, 4) : 1;

  std::vector<Mail> mails;
  for (std::uint32_t e = 0; e < encodings; ++e) {
    NamedFile original;
    original.name = std::string(kStems[e % std::size(kStems)]) + std::to_string(e + 1) +
                    std::string(pick(choices, kExtensions));
    story += "file " + original.name + ": ";
    original.bytes = file_bytes(choices, story);
    const auto form = static_cast<Form>(choices.below(4));
    const std::vector<Part> parts = form == Form::kOwn
                                        ? own_parts(choices, original, series, story)
                                        : other_parts(choices, form, original, series, story);
    story += "\n";
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const std::string subject =
          original.name + " (" + std::to_string(p + 1) + "/" + std::to_string(parts.size()) + ")";
      story += "  mail " + std::to_string(mails.size() + 1) + ", " + subject + ":";
      mails.push_back(mail_of(choices, parts[p], subject, in_mailbox, story));
      story += "\n";
    }
    scenario.originals.push_back(std::move(original));
  }

  // What happened to the mails as files, drawn on them as they stand here.
  std::vector<Rendered> rendered;
  for (const Mail& mail : mails) rendered.push_back(render(mail.lines, mail.treatment));
  Clip clip;
  if (choices.one_in(5)) {
    clip.mail = choices.below(static_cast<std::uint32_t>(mails.size()));
    if (mails[clip.mail].clippable) clip_mail(rendered, clip, &choices);
  }
  // A file saved without the line end of its last line; in a mailbox,
  // only the last mail ends the file.
  std::vector<bool> unended(mails.size(), false);
  for (std::size_t i = in_mailbox ? mails.size() - 1 : 0; i < mails.size(); ++i) {
    unended[i] = choices.one_in(8) && rendered[i].text.ends_with(rendered[i].line_end);
  }
  scenario.merging = !in_mailbox && (series || choices.one_in(4));

  // The wider draws. More encodings make a mailbox of one file; a mail no
  // longer last keeps its final line end.
  std::string widened;
  // (A mail without headers stays alone: in a mailbox it would be no mail
  // of its own, and none could tell how it was sent.)
  const bool bare =
      std::any_of(mails.begin(), mails.end(), [](const Mail& mail) { return !has_headers(mail); });
  if (!scenario.merging && !bare) {
    const std::size_t drawn = mails.size();
    const std::size_t put_before = add_encodings(choices, mails, scenario, widened);
    if (mails.size() > drawn) {
      unended.assign(mails.size(), false);
      in_mailbox = true;
    }
    clip.mail += put_before;
  }
  // (The encoding whose name is refused stays as it was written, so that
  // its begin line is one beyond doubt.)
  std::vector<std::string> decoys;
  for (std::size_t i = scenario.refused ? 1 : 0; i < mails.size(); ++i) {
    put_mail_text(choices, mails[i], decoys, widened);
  }
  vary_headers(choices, mails, in_mailbox, widened);
  story += widened;

  rendered.clear();
  for (const Mail& mail : mails) rendered.push_back(render(mail.lines, mail.treatment));
  if (clip.made) {
    story += clip_mail(rendered, clip, nullptr);
    scenario.clipped = true;
    scenario.clean = false;
  }
  for (const Mail& mail : mails) scenario.clean = scenario.clean && mail.clean;
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    Rendered& mail = rendered[i];
    if (!unended[i] || !mail.text.ends_with(mail.line_end)) continue;
    mail.text.resize(mail.text.size() - mail.line_end.size());
    story += "mail " + std::to_string(i + 1) + " without its final line end\n";
  }

  if (in_mailbox) {
    std::string mailbox;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      mailbox += rendered[i].text;
      // A mailbox puts an empty line between mails.
      if (i + 1 < rendered.size()) mailbox += rendered[i].line_end;
    }
    scenario.input_name = shape >= 2 ? "inbox" : "msg.txt";
    scenario.folder.push_back({scenario.input_name, mailbox});
  } else if (scenario.merging) {
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      scenario.folder.push_back({"part." + std::to_string(i + 1), rendered[i].text});
    }
    scenario.input_name = "part";
  } else {
    scenario.folder.push_back({"msg.txt", rendered[0].text});
    scenario.input_name = "msg.txt";
  }
  for (std::string_view decoy : kDecoys) {
    scenario.folder.push_back(
        {std::string(decoy), "the " + std::string(decoy) + " of the meeting\n"});
  }
  for (const std::string& decoy : decoys) {
    scenario.folder.push_back({decoy, "precious: the " + decoy + ", kept by hand\n"});
  }
  story += std::string(scenario.merging ? "decoded with -m from " : "decoded from ") +
           scenario.input_name + "\n";
  return scenario;
}
