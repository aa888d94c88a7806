// Makes the cubes' opening book with the project's own search: scripts/make-book runs it and
// writes data/cube_book.inc. Progress goes to standard error.
//
// The book holds X's moves on a cube that X wins, along the games of every defence: at each
// position of the walk where X moves, the search alone (Solver::searched_move, without the
// book) is asked for a proved win within half the thinking time, as the game would; where it
// proves none, the book needs an entry. The search then has --prove seconds to prove a
// move; failing that, the walk plans a move there (the search's own, or one planned before)
// and goes on after each of the other side's replies, up to --depth of X's moves from the
// empty cube, the reply that the game's own search plays as O first. A planned move is
// proved once the game wins after every reply: by the book further on, or by the search
// within the thinking time. What is not proved yet stays planned (its score kUnproven), so
// that the game plays the same move there and a later run goes on from it.
//
// The walk is resumable: --entries=FILE holds the entries made so far, one a line as in the
// book; the maker reads them first, keeps them and appends each entry it makes or proves
// (a proved one after the planned one it replaces: the last line of a position counts).
// Each planned move it meets is searched again, so a run with a quicker search, or more
// --prove time, proves what the last could not.
// Killing it loses nothing but the proof under way. With --part=I/N several processes share
// one walk, each taking every N-th reply to X's first move. With --wrap it reads such lines on
// standard input and writes the book: the last line of each position, in the order made.
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book.hpp"
#include "solver.hpp"
#include "symmetry.hpp"

namespace {

using ttt::Cells;
using ttt::Choice;
using ttt::Position;
using ttt::Variant;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

struct Settings {
  Variant variant{4, 4, 4, false, 4};
  double think = 2.0;   // the game's time for one move
  double prove = 20.0;  // the search's time to prove an entry
  int depth = 3;        // X's moves from the empty cube that the walk plans at most
  int threads = 2;
  int part = 0;         // of the replies to X's first move, the walk takes those whose
  int parts = 1;        // index (among the replies told apart) is `part` modulo `parts`
  std::string entries;  // the file of entries made so far
  bool wrap = false;
};

// A book entry's key: the canonical position.
using Key = std::pair<Cells, Cells>;

struct Made {
  int cell = -1;  // in the canonical frame
  int score = ttt::kUnproven;
  std::uint64_t positions = 0;
};

ttt::Budget budget_of(double seconds) {
  return {Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(seconds)), nullptr};
}

// The entry's line of the book, for `variant`.
std::string entry_line(const Variant& variant, Key key, const Made& made) {
  std::array<char, 256> text{};
  std::snprintf(text.data(), text.size(),  // NOLINT(*-vararg)
                "    {%d, %d, %d, false, 0x%llxULL, 0x%llxULL, %d, %d, %llu, %d},  // %d marks",
                variant.rows, variant.columns, variant.line,
                static_cast<unsigned long long>(key.first),
                static_cast<unsigned long long>(key.second), made.cell, made.score,
                static_cast<unsigned long long>(made.positions), variant.layers,
                std::popcount(key.first | key.second));
  return text.data();
}

// An entry's line read back: its variant, key and move; none for any other line.
std::optional<std::pair<Variant, std::pair<Key, Made>>> read_line(const std::string& line) {
  Variant variant;
  std::array<char, 8> misere{};
  unsigned long long x = 0;
  unsigned long long o = 0;
  unsigned long long positions = 0;
  Made made;
  // NOLINTNEXTLINE(*-vararg)
  if (std::sscanf(line.c_str(), " {%d, %d, %d, %5[a-z], 0x%llxULL, 0x%llxULL, %d, %d, %llu, %d}",
                  &variant.rows, &variant.columns, &variant.line, misere.data(), &x, &o, &made.cell,
                  &made.score, &positions, &variant.layers) != 10) {
    return std::nullopt;
  }
  made.positions = positions;
  return std::pair{variant, std::pair{Key{x, o}, made}};
}

class Walk {
 public:
  explicit Walk(const Settings& settings)
      : settings_(settings), symmetries_(settings.variant), board_(all_cells(settings.variant)) {
    read_entries();
  }

  // Walks from the empty cube; true when X's win is proved from there.
  bool run() { return proved({}, 1); }

  [[nodiscard]] std::size_t entries() const { return book_.size(); }

 private:
  static Cells all_cells(const Variant& variant) {
    return variant.cells() == ttt::kMaxCells ? ~Cells{0} : (Cells{1} << variant.cells()) - 1;
  }

  void read_entries() {
    std::FILE* file = std::fopen(settings_.entries.c_str(), "r");
    if (file == nullptr) {
      return;
    }
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), file) != nullptr) {
      if (const auto entry = read_line(buffer.data()); entry && entry->first == settings_.variant) {
        book_[entry->second.first] = entry->second.second;
      }
    }
    std::fclose(file);  // NOLINT(cert-err33-c)
  }

  void write_entry(Key key, const Made& made) {
    book_[key] = made;
    std::FILE* file = std::fopen(settings_.entries.c_str(), "a");
    if (file == nullptr) {
      std::perror(settings_.entries.c_str());  // NOLINT(cert-err33-c)
      std::exit(2);                            // NOLINT(concurrency-mt-unsafe)
    }
    std::fprintf(file, "%s\n", entry_line(settings_.variant, key, made).c_str());  // NOLINT
    std::fclose(file);  // NOLINT(cert-err33-c)
  }

  [[nodiscard]] bool has_line(Cells marks) const {
    return ttt::lines_filled(settings_.variant, marks) != 0;
  }

  // Whether X, to move at `position` (canonical), wins by the book and the game's search.
  // `depth` counts X's moves from the empty cube, this one included.
  bool proved(Position position, int depth) {
    const Key key{position.x, position.o};
    const auto booked = book_.find(key);
    if (booked != book_.end() && booked->second.score > 0) {
      return true;  // proved when it was made, and its replies checked then
    }
    if (booked == book_.end()) {
      const Choice quick = ttt::Solver(settings_.variant, true, settings_.threads)
                               .searched_move(position, budget_of(settings_.think / 2));
      if (quick.proven && quick.score > 0) {
        return true;  // the game proves it by itself
      }
    }
    // A planned move is searched again too: a later run, or a quicker search, may prove it.
    Made made = prove(position);
    if (made.score <= 0 && booked != book_.end()) {
      made = booked->second;  // the plan stays, and the walk goes on from it
    }
    if (made.score > 0) {
      write_entry(key, made);
      std::fprintf(stderr, "proved %d marks in %llu positions\n",  // NOLINT
                   std::popcount(position.x | position.o),
                   static_cast<unsigned long long>(made.positions));
      if (depth <= settings_.depth) {
        replies_proved(position, made.cell, depth);  // books the replies the game needs
      }
      return true;
    }
    if (made.cell < 0 || depth >= settings_.depth) {
      // Planned at the walk's last depth, so that a deeper run goes on from it; further
      // on (the replies of a proved entry) the game's own search does better unplanned.
      if (booked == book_.end() && made.cell >= 0 && depth == settings_.depth) {
        write_entry(key, made);
      }
      return false;
    }
    if (booked == book_.end()) {
      write_entry(key, made);
    }
    if (replies_proved(position, made.cell, depth)) {
      made.score = ttt::kProvenWin;
      write_entry(key, made);
      std::fprintf(stderr, "proved %d marks by its replies\n",  // NOLINT
                   std::popcount(position.x | position.o));
      return true;
    }
    return false;
  }

  // The search's move at `position` within --prove: proved, or only planned.
  Made prove(Position position) {
    ttt::Solver solver(settings_.variant, true, settings_.threads);
    const Choice choice = solver.searched_move(position, budget_of(settings_.prove));
    Made made{choice.cell, choice.proven && choice.score > 0 ? choice.score : ttt::kUnproven,
              solver.positions()};
    return made;
  }

  // Whether X wins after playing `cell` at `position` against every reply of O.
  bool replies_proved(Position position, int cell, int depth) {
    position.x |= Cells{1} << cell;
    if (has_line(position.x)) {
      return true;
    }
    std::vector<Position> replies = distinct_replies(position);
    bool all = true;
    if (depth == 1) {
      // This process's share: every parts-th reply, counted in the order of the cells.
      std::vector<Position> share;
      for (std::size_t index = 0; index < replies.size(); ++index) {
        if (static_cast<int>(index) % settings_.parts == settings_.part) {
          share.push_back(replies[index]);
        }
      }
      all = share.size() == replies.size();
      replies = share;
    }
    if (depth < settings_.depth) {
      strongest_first(position, replies);
    }
    for (const Position& reply : replies) {
      if (has_line(reply.o) || (reply.x | reply.o) == board_) {
        return false;
      }
      // Every reply is walked, proved or not, so that each run plans as much as it can.
      all = proved(reply, depth + 1) && all;
    }
    return all;
  }

  // O's replies at `position`, one of each set of symmetric positions, canonical, in the
  // order of the cells.
  [[nodiscard]] std::vector<Position> distinct_replies(Position position) const {
    std::vector<Position> replies;
    for (Cells rest = board_ & ~(position.x | position.o); rest != 0; rest &= rest - 1) {
      Position reply = position;
      reply.o |= Cells{1} << std::countr_zero(rest);
      int frame = 0;
      const Position key = symmetries_.canonical(reply, frame);
      if (std::ranges::none_of(replies,
                               [&](Position seen) { return seen.x == key.x && seen.o == key.o; })) {
        replies.push_back(key);
      }
    }
    return replies;
  }

  // Puts first the reply that the game's own search plays as O at `position` within the
  // thinking time: the lines a strong defender takes are booked before the others.
  void strongest_first(Position position, std::vector<Position>& replies) const {
    const Choice choice = ttt::Solver(settings_.variant, true, settings_.threads)
                              .searched_move(position, budget_of(settings_.think));
    if (choice.cell < 0) {
      return;
    }
    int frame = 0;
    const Position key =
        symmetries_.canonical({position.x, position.o | (Cells{1} << choice.cell)}, frame);
    const auto found = std::ranges::find_if(
        replies, [&](Position reply) { return reply.x == key.x && reply.o == key.o; });
    if (found != replies.end()) {
      std::rotate(replies.begin(), found, std::next(found));
    }
  }

  Settings settings_;
  ttt::Symmetries symmetries_;
  Cells board_;
  std::map<Key, Made> book_;
};

// Reads the entry lines on standard input and writes the book: the last line of each
// position, in the order first made.
void wrap() {
  std::vector<Key> order;
  std::map<Key, std::string> last;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), stdin) != nullptr) {
    std::string line = buffer.data();
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
    }
    const auto entry = read_line(line);
    if (!entry) {
      continue;
    }
    const Key key = entry->second.first;
    if (!last.contains(key)) {
      order.push_back(key);
    }
    last[key] = line;
  }
  std::printf(  // NOLINT(*-vararg)
      "// The cubes' opening book, made by scripts/make-book with tictactoe %s. Do not edit:\n"
      "// run it again. Each entry: rows, columns, in a row, misere, X's and O's marks in\n"
      "// the canonical frame, X's move there, its proven score (kUnproven, -9998: a move\n"
      "// planned, not proved yet), the positions its search took, and the layers.\n"
      "constexpr std::string_view kCubeBookVersion = \"%s\";\n",
      TICTACTOE_VERSION, TICTACTOE_VERSION);
  std::printf("constexpr std::array<BookEntry, %zu> kCubeBook{{\n", order.size());  // NOLINT
  for (const Key& key : order) {
    std::printf("%s\n", last[key].c_str());  // NOLINT(*-vararg)
  }
  std::printf("}};\n");  // NOLINT(*-vararg)
}

// A cube named as LxRxC, or LxRxCxK with its line.
std::optional<Variant> cube_of(std::string_view text) {
  Variant variant;
  int line = 0;
  const std::string copy(text);
  // NOLINTNEXTLINE(*-vararg)
  const int read = std::sscanf(copy.c_str(), "%dx%dx%dx%d", &variant.layers, &variant.rows,
                               &variant.columns, &line);
  if (read < 3) {
    return std::nullopt;
  }
  variant.line =
      read == 4 ? line : ttt::default_line(variant.rows, variant.columns, variant.layers);
  return variant;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int index = 1; index < argc; ++index) {
    const std::string_view arg = argv[index];  // NOLINT(*-pointer-arithmetic)
    const auto value = [&](std::string_view name) { return arg.substr(name.size()); };
    if (arg == "--wrap") {
      settings.wrap = true;
    } else if (arg.starts_with("--board=")) {
      const std::optional<Variant> cube = cube_of(value("--board="));
      if (!cube) {
        std::fprintf(stderr, "not a cube: %s\n", argv[index]);  // NOLINT
        return 2;
      }
      settings.variant = *cube;
    } else if (arg.starts_with("--think=")) {
      settings.think = std::atof(std::string(value("--think=")).c_str());  // NOLINT(cert-err34-c)
    } else if (arg.starts_with("--prove=")) {
      settings.prove = std::atof(std::string(value("--prove=")).c_str());  // NOLINT(cert-err34-c)
    } else if (arg.starts_with("--depth=")) {
      settings.depth = std::atoi(std::string(value("--depth=")).c_str());  // NOLINT(cert-err34-c)
    } else if (arg.starts_with("--jobs=")) {
      settings.threads = std::atoi(std::string(value("--jobs=")).c_str());  // NOLINT(cert-err34-c)
    } else if (arg.starts_with("--part=")) {
      // NOLINTNEXTLINE(*-vararg)
      if (std::sscanf(std::string(value("--part=")).c_str(), "%d/%d", &settings.part,
                      &settings.parts) != 2 ||
          settings.parts < 1 || settings.part < 0 || settings.part >= settings.parts) {
        std::fprintf(stderr, "--part=I/N, 0 <= I < N\n");  // NOLINT
        return 2;
      }
    } else if (arg.starts_with("--entries=")) {
      settings.entries = value("--entries=");
    } else {
      std::fprintf(stderr, "unknown option: %s\n", argv[index]);  // NOLINT
      return 2;
    }
  }
  if (settings.wrap) {
    wrap();
    return 0;
  }
  if (settings.entries.empty()) {
    std::fprintf(stderr, "--entries=FILE is needed\n");  // NOLINT
    return 2;
  }
  Walk walk(settings);
  const bool won = walk.run();
  std::fprintf(stderr, "%s; %zu entries\n",  // NOLINT
               won ? "X's win proved from the empty cube" : "not proved yet", walk.entries());
  return won ? 0 : 1;
}
