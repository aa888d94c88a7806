#include "proof_file.hpp"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "escape.hpp"
#include "solver_proof.hpp"

namespace ttt {

namespace {

// The layout: the magic word, the format's version, the variant (its rows, columns, line,
// then one byte of its misère rule and layers), the position, the table's bits, the
// question, the first question's answer, the outcome, the positions and milliseconds of
// the runs so far and the count of entries, all in kHeaderBytes; then each entry in use
// (its slot and its four words) in kEntryBytes, by slot; then the checksum.
constexpr std::string_view kMagic = "TTTPROOF";
constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kHeaderBytes = 60;
constexpr std::size_t kEntryBytes = 36;
constexpr std::size_t kChecksumBytes = 8;
constexpr int kMostTableBits = 32;  // slots as many as an entry's slot number counts
constexpr std::size_t kWriteChunk = std::size_t{1} << 16;  // bytes written at a time
constexpr std::uint8_t kUnanswered = 0;                    // the first question, as saved
constexpr std::uint8_t kAnsweredNo = 1;
// The variant's last byte: misère in its lowest bit, a cube's layers in its high four bits,
// which are 0 on a flat board.
constexpr std::uint8_t kMisereBit = 1;
constexpr unsigned kLayersShift = 4;

// The variant's last byte for `variant`.
std::uint8_t rule_byte(const Variant& variant) {
  const unsigned layers = variant.cube() ? static_cast<unsigned>(variant.layers) : 0U;
  return static_cast<std::uint8_t>(layers << kLayersShift | (variant.misere ? kMisereBit : 0U));
}

// FNV-1a over `bytes`, on from `hash`: every byte changed, dropped or moved changes it.
std::uint64_t checksum(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ULL) {
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  return std::accumulate(bytes.begin(), bytes.end(), hash, [](std::uint64_t sum, char byte) {
    return (sum ^ static_cast<unsigned char>(byte)) * kPrime;
  });
}

std::uint8_t outcome_byte(const std::optional<Outcome>& outcome) {
  if (!outcome) {
    return 0;
  }
  return *outcome == Outcome::x_wins ? 1 : *outcome == Outcome::draw ? 2 : 3;
}

// The size of a table of 2^bits entries as --table gives it: "N megabytes (--table=N)", or
// below a megabyte, which only the small boards' own size is, "N kilobytes (without --table)".
std::string table_size(int bits) {
  constexpr int kKilobyteBits = 10;
  constexpr int kMegabyteBits = 20;
  const int bytes_bits = bits + std::countr_zero(sizeof(search::ProofTable::Words));
  if (bytes_bits < kMegabyteBits) {
    return std::to_string(std::uint64_t{1} << std::max(bytes_bits - kKilobyteBits, 0)) +
           " kilobytes (without --table)";
  }
  const std::string megabytes = std::to_string(std::uint64_t{1} << (bytes_bits - kMegabyteBits));
  return megabytes + (megabytes == "1" ? " megabyte" : " megabytes") + " (--table=" + megabytes +
         ")";
}

std::string reason(int error) { return std::generic_category().message(error); }

ProofFileError refused(const std::string& path, const std::string& what) {
  return {ProofFileError::Kind::unreadable, shown(path) + ": " + what};
}

ProofFileError unwritten(const std::string& path, const std::string& what) {
  return {ProofFileError::Kind::unwritable, shown(path) + ": cannot be written: " + what};
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Bytes in little-endian order, with their checksum, sent to a file a chunk at a time.
class Writer {
 public:
  explicit Writer(std::FILE* file) : file_(file) {}
  template <class Number>
  void put(Number number) {
    for (std::size_t byte = 0; byte < sizeof(Number); ++byte) {
      bytes_ += static_cast<char>(static_cast<std::uint64_t>(number) >> (8 * byte) & 0xff);
    }
    if (bytes_.size() >= kWriteChunk) {
      flush();
    }
  }
  // Writes what is left, then the checksum of all that was put; false on a failed write.
  bool finish() {
    flush();
    put(sum_);
    flush();
    return good_;
  }
  // The error of the first write that failed; 0 when none did, or it gave none.
  [[nodiscard]] int error() const { return error_; }

 private:
  void flush() {
    sum_ = checksum(bytes_, sum_);
    if (good_) {
      errno = 0;
      good_ = std::fwrite(bytes_.data(), 1, bytes_.size(), file_) == bytes_.size();
      error_ = good_ ? 0 : errno;
    }
    bytes_.clear();
  }
  std::FILE* file_;
  std::string bytes_;
  std::uint64_t sum_ = checksum({});
  bool good_ = true;
  int error_ = 0;
};

// Little-endian numbers read from bytes whose length the caller has checked.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  template <class Number>
  Number take() {
    std::uint64_t number = 0;
    for (std::size_t byte = 0; byte < sizeof(Number); ++byte) {
      number |= std::uint64_t{static_cast<unsigned char>(bytes_[at_ + byte])} << (8 * byte);
    }
    at_ += sizeof(Number);
    return static_cast<Number>(number);
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Up to `most` bytes from `file`, fewer at its end.
std::string read_up_to(std::FILE* file, std::size_t most, const std::string& path) {
  std::string bytes(most, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, most, file);
  if (got < most && std::ferror(file) != 0) {
    throw refused(path, "cannot be read: " + reason(errno));
  }
  bytes.resize(got);
  return bytes;
}

// What the header says, before any of it is trusted.
struct Header {
  ProofState state;
  int bits = 0;
  std::uint8_t misere = 0;  // the bits of the rule byte but the layers'
  std::uint8_t layers = 0;  // as saved: 0 on a flat board
  std::uint8_t first = 0;
  std::uint8_t outcome = 0;
  std::uint64_t entries = 0;
};

Header read_header(std::string_view bytes) {
  Reader in(bytes.substr(kMagic.size() + sizeof(std::uint32_t)));
  Header header;
  Variant& variant = header.state.variant;
  variant.rows = in.take<std::uint8_t>();
  variant.columns = in.take<std::uint8_t>();
  variant.line = in.take<std::uint8_t>();
  const auto rule = in.take<std::uint8_t>();
  header.layers = static_cast<std::uint8_t>(rule >> kLayersShift);
  header.misere = static_cast<std::uint8_t>(rule & ((1U << kLayersShift) - 1U));
  variant.misere = header.misere != 0;
  variant.layers = header.layers == 0 ? 1 : header.layers;
  header.state.position.x = in.take<std::uint64_t>();
  header.state.position.o = in.take<std::uint64_t>();
  header.bits = in.take<std::uint8_t>();
  header.state.question = in.take<std::uint8_t>();
  header.first = in.take<std::uint8_t>();
  header.outcome = in.take<std::uint8_t>();
  header.state.positions = in.take<std::uint64_t>();
  header.state.milliseconds = in.take<std::uint64_t>();
  header.entries = in.take<std::uint64_t>();
  constexpr std::array<Outcome, 3> kOutcomes{Outcome::x_wins, Outcome::draw, Outcome::o_wins};
  if (header.outcome >= 1 && header.outcome <= kOutcomes.size()) {
    header.state.outcome = kOutcomes.at(header.outcome - 1);
  }
  return header;
}

// Whether the header's fields agree with each other: a flat board or a cube's layers, the
// question one of two, the first one's answer known just when the second is asked, a known
// outcome.
bool consistent(const Header& header) {
  constexpr std::uint64_t kLongestRuns = std::uint64_t{1} << 53;  // milliseconds, exact as a double
  const int question = header.state.question;
  const bool layers =
      header.layers == 0 || (header.layers >= kMinCubeSide && header.layers <= kMaxCubeSide);
  return header.misere <= kMisereBit && layers && (question == 0 || question == 1) &&
         header.first == (question == 0 ? kUnanswered : kAnsweredNo) && header.outcome <= 3 &&
         header.state.milliseconds < kLongestRuns;
}

bool same_proof(const ProofState& saved, const ProofState& expected) {
  return saved.variant == expected.variant && saved.position.x == expected.position.x &&
         saved.position.o == expected.position.o;
}

// The entries after the header, checked: slots within the table, each once and in order,
// none empty. None when any is not.
std::optional<std::vector<std::pair<std::uint64_t, search::ProofTable::Words>>> read_entries(
    std::string_view bytes, std::uint64_t count, int bits) {
  std::vector<std::pair<std::uint64_t, search::ProofTable::Words>> entries;
  entries.reserve(count);
  Reader in(bytes);
  const std::uint64_t slots = std::uint64_t{1} << bits;
  for (std::uint64_t index = 0; index < count; ++index) {
    const std::uint64_t slot = in.take<std::uint32_t>();
    search::ProofTable::Words words;
    words.check = in.take<std::uint64_t>();
    words.numbers = in.take<std::uint64_t>();
    words.work = in.take<std::uint64_t>();
    words.zone = in.take<std::uint64_t>();
    if (slot >= slots || (!entries.empty() && slot <= entries.back().first) || words.work == 0) {
      return std::nullopt;
    }
    entries.emplace_back(slot, words);
  }
  return entries;
}

// The file at `path` opened to be read, or null with errno set. On POSIX systems only a
// regular file is opened (EINVAL otherwise), and a FIFO does not block the opening.
File open_to_read(const std::string& path) {
#ifdef _WIN32
  return {std::fopen(path.c_str(), "rb"), std::fclose};
#else
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open's interface is variadic
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    return {nullptr, std::fclose};
  }
  struct stat file {};
  const bool regular = fstat(descriptor, &file) == 0 && S_ISREG(file.st_mode);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl's interface is variadic
  if (!regular || fcntl(descriptor, F_SETFL, 0) != 0) {
    const int error = S_ISDIR(file.st_mode) ? EISDIR : EINVAL;
    close(descriptor);
    errno = error;
    return {nullptr, std::fclose};
  }
  std::FILE* opened = fdopen(descriptor, "rb");
  if (opened == nullptr) {
    const int error = errno;
    close(descriptor);
    errno = error;
  }
  return {opened, std::fclose};
#endif
}

// A new file at `path`, opened to be written: on POSIX systems made afresh, never through
// a link left at that name (which is removed first) nor over another file.
File open_to_write(const std::string& path) {
#ifdef _WIN32
  return {std::fopen(path.c_str(), "wb"), std::fclose};
#else
  static_cast<void>(unlink(path.c_str()));  // a part left by a run that was killed
  constexpr int kNew = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open's mode
  const int descriptor = open(path.c_str(), kNew, 0666);
  if (descriptor < 0) {
    return {nullptr, std::fclose};
  }
  std::FILE* opened = fdopen(descriptor, "wb");
  if (opened == nullptr) {
    const int error = errno;
    close(descriptor);
    unlink(path.c_str());
    errno = error;
  }
  return {opened, std::fclose};
#endif
}

// Where a save of `path` goes: the file that a chain of symbolic links at `path` leads to,
// whether it exists yet or not; else `path`.
std::string saved_path(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the system follows at most
  std::filesystem::path at = path;
  std::error_code error;
  for (int link = 0; link < kMostLinks && std::filesystem::is_symlink(at, error); ++link) {
    const std::filesystem::path target = std::filesystem::read_symlink(at, error);
    if (error) {
      break;
    }
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return at.string();
}

// Holds off SIGXFSZ while it lives, so that a file grown past the process's limit fails a
// write (EFBIG) instead of ending the program before its verdict.
class FileSizeSignalHeld {
 public:
#ifdef SIGXFSZ
  FileSizeSignalHeld() : previous_(std::signal(SIGXFSZ, SIG_IGN)) {}
  ~FileSizeSignalHeld() { static_cast<void>(std::signal(SIGXFSZ, previous_)); }
#else
  FileSizeSignalHeld() = default;  // no such signal
  ~FileSizeSignalHeld() = default;
#endif
  FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
  FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;
  FileSizeSignalHeld(FileSizeSignalHeld&&) = delete;
  FileSizeSignalHeld& operator=(FileSizeSignalHeld&&) = delete;

#ifdef SIGXFSZ
 private:
  void (*previous_)(int);
#endif
};

}  // namespace

// One part for each run, so that two runs saving the same proof at once never write into
// each other's part: the last whole save renamed over the file stays.
std::string proof_part_path(const std::string& path) {
#ifdef _WIN32
  const int process = _getpid();
#else
  const int process = static_cast<int>(getpid());
#endif
  return path + "." + std::to_string(process) + ".part";
}

std::optional<ProofState> load_proof(const std::string& path, const ProofState& expected,
                                     search::ProofTable& table) {
  errno = 0;
  const File file = open_to_read(path);
  if (!file) {
    if (errno == ENOENT) {
      return std::nullopt;
    }
    if (errno == EINVAL) {
      throw refused(path, "is not a regular file");
    }
    throw refused(path, "cannot be read: " + reason(errno));
  }
  const std::string head = read_up_to(file.get(), kHeaderBytes, path);
  if (!head.starts_with(kMagic.substr(0, std::min(head.size(), kMagic.size()))) || head.empty()) {
    throw refused(path, "is not a proof file of tictactoe --solve");
  }
  if (head.size() < kHeaderBytes) {
    throw refused(path, "is cut off before the end of its header");
  }
  if (Reader(head.substr(kMagic.size())).take<std::uint32_t>() != kVersion) {
    throw refused(path, "was saved by another version of tictactoe");
  }
  const Header header = read_header(head);
  if (!same_proof(header.state, expected)) {
    throw refused(path, "is the proof of another board, line or position");
  }
  if (header.bits > kMostTableBits) {
    throw refused(path, "is damaged: it holds values that no save writes");
  }
  if (header.bits != table.bits()) {
    throw refused(path, "holds a table of another size, " + table_size(header.bits) + ", not " +
                            table_size(table.bits()));
  }
  if (header.entries > std::uint64_t{1} << header.bits) {
    throw refused(path, "is damaged: it counts more entries than its table holds");
  }
  const std::size_t body = header.entries * kEntryBytes;
  const std::string rest = read_up_to(file.get(), body + kChecksumBytes + 1, path);
  if (rest.size() < body + kChecksumBytes) {
    throw refused(path, "is cut off: it ends before its last entry and its checksum");
  }
  if (rest.size() > body + kChecksumBytes) {
    throw refused(path, "is damaged: it goes on past its checksum");
  }
  const std::string_view entries_bytes = std::string_view(rest).substr(0, body);
  if (checksum(entries_bytes, checksum(head)) !=
      Reader(std::string_view(rest).substr(body)).take<std::uint64_t>()) {
    throw refused(path, "is damaged: its checksum does not match");
  }
  const auto entries = read_entries(entries_bytes, header.entries, header.bits);
  if (!consistent(header) || !entries) {
    throw refused(path, "is damaged: it holds values that no save writes");
  }
  for (const auto& [slot, words] : *entries) {
    table.set_words(slot, words);
  }
  return header.state;
}

void save_proof(const std::string& path, const ProofState& state, const search::ProofTable& table) {
  const std::string target = saved_path(path);
  const std::string part = proof_part_path(target);
  [[maybe_unused]] const FileSizeSignalHeld held;  // for the whole save
  errno = 0;
  File file = open_to_write(part);
  if (!file) {
    throw unwritten(path, reason(errno));
  }
  const std::uint64_t slots = std::uint64_t{1} << table.bits();
  std::uint64_t used = 0;
  for (std::uint64_t slot = 0; slot < slots; ++slot) {
    used += table.words(slot).work != 0 ? 1 : 0;
  }
  Writer out(file.get());
  for (const char letter : kMagic) {
    out.put(static_cast<std::uint8_t>(letter));
  }
  out.put(kVersion);
  for (const int each : {state.variant.rows, state.variant.columns, state.variant.line}) {
    out.put(static_cast<std::uint8_t>(each));
  }
  out.put(rule_byte(state.variant));
  out.put(state.position.x);
  out.put(state.position.o);
  out.put(static_cast<std::uint8_t>(table.bits()));
  out.put(static_cast<std::uint8_t>(state.question));
  out.put(state.question == 0 ? kUnanswered : kAnsweredNo);
  out.put(outcome_byte(state.outcome));
  out.put(state.positions);
  out.put(state.milliseconds);
  out.put(used);
  for (std::uint64_t slot = 0; slot < slots; ++slot) {
    const search::ProofTable::Words words = table.words(slot);
    if (words.work != 0) {
      out.put(static_cast<std::uint32_t>(slot));
      out.put(words.check);
      out.put(words.numbers);
      out.put(words.work);
      out.put(words.zone);
    }
  }
  errno = 0;
  bool written = out.finish();
  int error = out.error();
  written = written && std::fflush(file.get()) == 0;
#ifdef _WIN32
  written = written && _commit(_fileno(file.get())) == 0;
#else
  written = written && fsync(fileno(file.get())) == 0;
#endif
  error = error != 0 ? error : errno;
  written = std::fclose(file.release()) == 0 && written;
  if (!written) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw unwritten(path, error != 0 ? reason(error) : reason(EIO));
  }
  std::error_code renamed;
  std::filesystem::rename(part, target, renamed);
  if (renamed) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw unwritten(path, renamed.message());
  }
}

}  // namespace ttt
