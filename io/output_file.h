#ifndef IO_OUTPUT_FILE_H_
#define IO_OUTPUT_FILE_H_

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/temporary_files.h"

// The one rule for writing an output, the same on every system: what may be
// written over, what is refused untouched, and how a file is replaced so
// that no run, failed or stopped, costs a file that was there before.

// How an output file is allowed to be opened.
struct OutputRules {
  // Whether `existing`, the file already standing at the name, is one of the
  // files this output must not be, since they are still to be read. Asked
  // only when a file already stands at the name (a file made new can be
  // none of them), so a long series of sections is not looked up for
  // nothing. None when empty. It is asked again when the output is put in
  // place, so what it refers to must live until then.
  std::function<bool(const FileIdentity& existing)> is_input;
  // The name was not typed by the user but came from the data or was made
  // by the program: only a regular file of its own may be replaced. A link,
  // FIFO or device standing at the name, a file with more than one name (a
  // hard link, which may stand in any directory), or a name the system
  // takes for a device, is refused instead of written over.
  bool regular_only = false;
};

enum class [[nodiscard]] OutputOpen{kOpened, kCannotOpen, kIsAnInput, kNotRegular};

// Which action of the run put in place a file that an output would replace.
enum class EarlierOutput { kNone, kDecoded, kEncoded };

// What the actions of one run share: the files their outputs must not
// replace. The rule is one for every action: no later action of a run
// replaces a file an earlier one put in place, a decoding's output or an
// encoding's (each section of a split too), nor does a later encoding
// within one input replace an earlier one's. Each action asks
// earlier_output() of what stands at every output's name (through its
// OutputRules::is_input), and adds what it put in place.
struct RunFiles {
  // By identity, as each was put in place: a split adds every section, and
  // each later section's open asks of what stands at its name.
  std::set<FileIdentity> decoded_outputs;
  std::set<FileIdentity> encoded_outputs;
  // The files of the run's other actions that a decoding must not replace,
  // by the names typed: what its decodings read, and its later encodings.
  std::vector<std::string> inputs;

  // Which earlier action put `existing` in place; kNone for none.
  EarlierOutput earlier_output(const FileIdentity& existing) const;
};

// An output file. It is written under a temporary name beside its target
// ("big.zip.pelkan-k3x9qa", made new, never through a link standing at that
// name), and only once it is whole and closed does it take the target's
// place, in one step: until then the file that stood at the name is
// untouched, and a run that fails or is stopped leaves it as it was. A
// typed name of something that is no regular file (/dev/null, a FIFO, NUL
// on Windows) is written straight into, since it cannot be replaced; a
// typed name of a link replaces the file the link leads to, and the link
// stays.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts the output `name`, unless the rules refuse what stands there; a
  // refused file is left untouched. A file already standing at the name
  // must be writable (a read-only file is kCannotOpen), and lends the new
  // file its permissions. On kOpened, file() is open for writing.
  OutputOpen open(const std::string& name, const OutputRules& rules);
  bool is_open() const { return file_ != kNoFile; }
  SystemFile file() const { return file_; }

  // Closes the file and puts it in place of what stands at the name, after
  // the rules' checks made again on what stands there now (a link, a
  // device, a second name, an input). False, with the target untouched and
  // the temporary file removed, when anything failed or is refused.
  bool finish();
  // As finish(), for an output that cannot be vouched for (its data cut
  // short or damaged): where a file stands at the name, it is kept as it
  // is, and the output is put beside it under a name of its own where
  // nothing stands ("big.zip.partial", else "big.zip.partial2", ...), given
  // in `beside`. Where nothing stands, the output takes the name and
  // `beside` is "".
  bool finish_beside(std::string& beside);
  // Closes the file and removes it; the target is untouched. (A device
  // written straight into keeps what it was given.)
  void discard();

  // Whether the last finish() failed at putting the file in place, after it
  // was written and closed whole: the system refused the replace, or the
  // rules refused what stands at the name now.
  bool not_put_in_place() const { return not_put_in_place_; }

  // Why the last open() or finish() failed, in the system's words; "" when
  // the system gave none.
  std::string failure_reason() const;

 private:
  // Opens `name`, which is no regular file, to write into it as it is.
  OutputOpen open_as_it_is(const std::string& name);
  // Makes the temporary file beside target_.
  OutputOpen open_temporary(const FileFacts* existing);
  // The rules on what stands at the target now, before replacing it.
  bool may_replace();
  OutputOpen fail(OutputOpen why);

  OutputRules rules_;
  std::string target_;     // where the output goes in the end
  std::string temporary_;  // "" when written straight into the target
  std::optional<TemporaryFile> registered_;
  SystemFile file_ = kNoFile;
  SystemError error_ = 0;
  OutputOpen refused_ = OutputOpen::kOpened;  // what finish() found at the target
  bool not_put_in_place_ = false;
  bool target_was_free_ = false;  // nothing stood at the target at the open
  FileFacts looked_at_;           // else what stood there
};

#endif  // IO_OUTPUT_FILE_H_
