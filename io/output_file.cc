#include "io/output_file.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>

namespace {

// The folder part of `name`, up to and with its last separator; "" for the
// current folder.
std::string folder_of(const std::string& name) {
  const std::size_t cut = name.find_last_of(system_name_rules().separators);
  return cut == std::string::npos ? "" : name.substr(0, cut + 1);
}

// Six letters and digits that differ from call to call and from run to run.
std::string random_suffix() {
  static std::atomic<std::uint64_t> state{[] {
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      seed ^= static_cast<std::uint64_t>(std::random_device{}()) << 32;
    } catch (...) {
      // No source of randomness: the clock alone, and a retry on a clash.
    }
    return seed;
  }()};
  // splitmix64: each step of the counter gives a well-mixed number.
  std::uint64_t z = state.fetch_add(0x9E3779B97F4A7C15u) + 0x9E3779B97F4A7C15u;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, 'a');
  for (char& c : suffix) {
    c = kLetters[z % 36];
    z /= 36;
  }
  return suffix;
}

// A temporary name beside `target`: the target's own name with a mark of
// the program and a random part, "big.zip.pelkan-k3x9qa", so that a file
// left by a killed run tells what it was, and so that a name the system
// cannot take fails as the temporary file is made, before anything is
// written. A long name gives its end to the mark instead, and no more: the
// temporary name is as long as the name, and within the system's limit on
// a name exactly when the name is. It is cut between two characters, never
// inside one.
std::string temporary_name(const std::string& target) {
  constexpr std::size_t kLongName = 200;
  const std::string folder = folder_of(target);
  std::string own = target.substr(folder.size());
  const std::string mark = ".pelkan-" + random_suffix();
  if (own.size() > kLongName) {
    std::size_t cut = own.size() - mark.size();
    while (cut > 0 && (static_cast<unsigned char>(own[cut]) & 0xC0) == 0x80) --cut;
    own.resize(cut);
  }
  return folder + own + mark;
}

}  // namespace

EarlierOutput RunFiles::earlier_output(const FileIdentity& existing) const {
  return decoded_outputs.contains(existing)   ? EarlierOutput::kDecoded
         : encoded_outputs.contains(existing) ? EarlierOutput::kEncoded
                                              : EarlierOutput::kNone;
}

OutputOpen OutputFile::fail(OutputOpen why) {
  if (why == OutputOpen::kCannotOpen) error_ = last_system_error();
  return why;
}

OutputOpen OutputFile::open(const std::string& name, const OutputRules& rules) {
  discard();
  error_ = 0;
  refused_ = OutputOpen::kOpened;
  not_put_in_place_ = false;
  rules_ = rules;
  target_ = name;
  if (rules.regular_only && names_a_device(name)) return OutputOpen::kNotRegular;

  FileFacts at;
  switch (look_at(name, false, at)) {
    case NameLook::kNothing:
      // Nothing can stand in the way, and nothing is lost if this fails.
      return open_temporary(nullptr);
    case NameLook::kFailed:
      return fail(OutputOpen::kCannotOpen);
    case NameLook::kFound:
      break;
  }
  if (at.kind == FileKind::kLink) {
    if (rules.regular_only) return OutputOpen::kNotRegular;
    // A typed name leads where it leads: the file at the link's end is
    // replaced, and the link stays. A link that leads nowhere is written
    // through, as the system writes through it.
    if (!final_name(name, target_) || look_at(target_, true, at) != NameLook::kFound) {
      target_ = name;
      return open_as_it_is(name);
    }
  }
  // A folder fails to open, with the system's reason ("Is a directory").
  if (at.kind == FileKind::kDirectory) return open_as_it_is(target_);
  if (at.kind != FileKind::kRegular) {
    if (rules.regular_only) return OutputOpen::kNotRegular;
    return open_as_it_is(target_);
  }
  // A second name of the file may stand anywhere: replacing this one would
  // leave the others with the old bytes, and writing through them would
  // change a file outside the folder the name says.
  if (rules.regular_only && at.links > 1) return OutputOpen::kNotRegular;
  if (at.identity_known && rules.is_input && rules.is_input(at.identity)) {
    return OutputOpen::kIsAnInput;
  }
  // A read-only file says that it is not to be written over, though the
  // folder would let the program replace it.
  if (!writable(target_, at)) return fail(OutputOpen::kCannotOpen);
  return open_temporary(&at);
}

OutputOpen OutputFile::open_as_it_is(const std::string& name) {
  SystemFile opened = kNoFile;
  if (open_existing_file(name, false, opened) != WriteOpen::kOpened) {
    return fail(OutputOpen::kCannotOpen);
  }
  FileFacts facts;
  const bool told = describe(opened, facts);
  if (told && facts.kind == FileKind::kDirectory) {
    close_file(opened);
    return OutputOpen::kCannotOpen;
  }
  if (told && facts.identity_known && rules_.is_input && rules_.is_input(facts.identity)) {
    close_file(opened);
    return OutputOpen::kIsAnInput;
  }
  // A regular file put there since the look is written as it was before:
  // emptied first.
  if (told && facts.kind == FileKind::kRegular && !truncate_file(opened)) {
    const OutputOpen why = fail(OutputOpen::kCannotOpen);
    close_file(opened);
    return why;
  }
  file_ = opened;
  temporary_.clear();
  return OutputOpen::kOpened;
}

OutputOpen OutputFile::open_temporary(const FileFacts* existing) {
  target_was_free_ = existing == nullptr;
  if (existing != nullptr) looked_at_ = *existing;
  std::optional<std::uint32_t> permissions;
  if (existing != nullptr) permissions = existing->permissions;
  // Until the file is registered: an ending signal in between would leave
  // it behind.
  EndingSignalsWait wait;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = temporary_name(target_);
    switch (create_new_file(temporary_, file_, permissions)) {
      case WriteOpen::kOpened:
        registered_.emplace(temporary_);
        return OutputOpen::kOpened;
      case WriteOpen::kNameTaken:
        continue;  // another run's, or a name left by one
      case WriteOpen::kRefused:
      case WriteOpen::kFailed:
        break;
    }
    break;
  }
  const OutputOpen why = fail(OutputOpen::kCannotOpen);
  file_ = kNoFile;
  temporary_.clear();
  return why;
}

bool OutputFile::may_replace() {
  FileFacts at;
  switch (look_at(target_, false, at)) {
    case NameLook::kNothing:
      return true;
    case NameLook::kFailed:
      error_ = last_system_error();
      return false;
    case NameLook::kFound:
      break;
  }
  if (rules_.regular_only && (at.kind != FileKind::kRegular || at.links > 1)) {
    refused_ = OutputOpen::kNotRegular;
    return false;
  }
  // The file the open looked at, with as many names as then, has been
  // asked about: it could become an input only by a new name, or by
  // moving, which changes the one or the other. (Asking may cost a look at
  // every section of a long series.)
  const bool looked_at_before = !target_was_free_ && at.identity_known &&
                                looked_at_.identity_known && at.identity == looked_at_.identity &&
                                at.links == looked_at_.links;
  if (!looked_at_before && at.identity_known && rules_.is_input && rules_.is_input(at.identity)) {
    refused_ = OutputOpen::kIsAnInput;
    return false;
  }
  return true;
}

bool OutputFile::finish() {
  if (file_ == kNoFile) return false;
  const bool closed = close_file(file_);
  if (!closed) error_ = last_system_error();
  file_ = kNoFile;
  if (temporary_.empty()) return closed;
  bool done = closed;
  // Where nothing stood at the open, the file is put in place only where
  // nothing stands still: one step for the common case, a split
  // encoding's many new sections. Else what stands there now is looked at.
  Placed placed = Placed::kNameTaken;
  if (done && target_was_free_) {
    placed = place_file(temporary_, target_);
    if (placed == Placed::kFailed) {
      error_ = last_system_error();
      done = false;
    }
  }
  if (done && placed == Placed::kNameTaken) {
    done = may_replace();
    if (done && !replace_file(temporary_, target_)) {
      error_ = last_system_error();
      done = false;
    }
  }
  not_put_in_place_ = closed && !done;
  if (!done) remove_file(temporary_);
  // Only now: an ending signal before the replace removes the temporary
  // file, and one after it finds its name gone.
  registered_.reset();
  temporary_.clear();
  return done;
}

bool OutputFile::finish_beside(std::string& beside) {
  beside.clear();
  if (file_ == kNoFile || temporary_.empty()) return finish();
  const bool closed = close_file(file_);
  file_ = kNoFile;
  Placed placed = closed ? place_file(temporary_, target_) : Placed::kFailed;
  for (int number = 1; placed == Placed::kNameTaken; ++number) {
    beside = target_ + ".partial" + (number > 1 ? std::to_string(number) : "");
    placed = place_file(temporary_, beside);
  }
  if (placed == Placed::kFailed) {
    error_ = last_system_error();
    beside.clear();
    remove_file(temporary_);
  }
  not_put_in_place_ = closed && placed == Placed::kFailed;
  registered_.reset();
  temporary_.clear();
  return placed == Placed::kPlaced;
}

void OutputFile::discard() {
  if (file_ != kNoFile) close_file(file_);
  file_ = kNoFile;
  if (!temporary_.empty()) remove_file(temporary_);
  registered_.reset();
  temporary_.clear();
}

std::string OutputFile::failure_reason() const {
  switch (refused_) {
    case OutputOpen::kNotRegular:
      return "A link, a device or a second name of a file was put at its name meanwhile: it is "
             "left as it stands.";
    case OutputOpen::kIsAnInput:
      return "A file this run reads was put at its name meanwhile: it is left as it stands.";
    default:
      return system_reason(error_);
  }
}
