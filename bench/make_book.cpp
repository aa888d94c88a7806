// Makes the opening book, data/book.inc, with the project's own search: run by
// scripts/make-book, which builds this program in the bench preset and writes its
// standard output over data/book.inc. Progress goes to standard error.
//
// For each board it plays every game of the other side's first moves (two by default),
// either side first, and at each position where the computer moves asks the search what
// the game would play within the thinking time (Solver::searched_move, the book made so
// far first). Where that move is unproved, took more than half the time, or drops the
// position's value as a search to the end proves it, the book gets an entry: the move a
// search to the end settles on, with its proven score. Along the lines where the last
// reply needed an entry the walk goes further, a few moves more. On some boards every
// reply up to a number of the other side's moves is booked, for speed alone. On a board
// beyond the search's reach, the lines of kLines: each reply at the position where the
// game's own move lost is proved in turn, and the book takes one that keeps the draw.
//
// With --check it makes nothing: it plays the same games against the game's own move
// (Solver::best_move, with the compiled-in book) and proves every reply, printing each
// that drops the value; the exit status is 1 when one does. With --repair too it prints,
// as --body does, an entry for each reply that dropped the value or was unproved: the
// entries to add to the book before the next check. With --vary too it plays as the game
// does with --vary (Solver::equal_moves) and proves every cell that the game could draw
// there, the walk going on along the game's own move. --sample=N keeps at most N positions
// of each level past the other side's first move, the same on every run. --recost=FILE
// proves each entry of FILE again from scratch and prints it with the positions of those
// proofs as its cost (the proof search that makes an entry beyond 25 cells counts only its
// last question: the walk measures those entries so too).
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "book.hpp"
#include "solver.hpp"
#include "symmetry.hpp"

namespace {

using ttt::Cells;
using ttt::Choice;
using ttt::Outcome;
using ttt::Position;
using ttt::Variant;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// A board of the book, and how many of the other side's moves every reply is booked up to
// whether or not the search needs it (0: only where it does).
struct Board {
  Variant variant;
  int booked_through = 0;
};

// The boards whose value the search proves within about a minute, above 16 cells (below
// that the search counts distances and never reads the book); each serves its transpose
// too. Normal play: every board up to 8 x 8 but 7 x 8 and 8 x 8 with five in a row.
// Misère: the few that it proves.
std::vector<Board> book_boards() {
  std::vector<Board> boards = {
      {{5, 5, 4, false}, 1}, {{4, 6, 4, false}, 1}, {{4, 5, 4, true}, 2}, {{4, 5, 3, true}, 1}};
  const auto listed = [&](const Variant& variant) {
    return std::ranges::any_of(boards,
                               [&](const Board& board) { return board.variant == variant; });
  };
  for (int rows = ttt::kMinSide; rows <= ttt::kMaxSide; ++rows) {
    for (int columns = rows; columns <= ttt::kMaxSide; ++columns) {
      for (int line = ttt::kMinLine; line <= columns; ++line) {
        const Variant variant{rows, columns, line, false};
        const bool unproved = line == 5 && rows >= 7 && columns == 8;
        if (variant.cells() > ttt::kMaxCountedCells && !unproved && !listed(variant)) {
          boards.push_back({variant});
        }
      }
    }
  }
  for (const Variant& variant :
       {Variant{3, 6, 3, true}, Variant{3, 6, 4, true}, Variant{3, 6, 5, true},
        Variant{3, 6, 6, true}, Variant{4, 5, 5, true}, Variant{3, 7, 3, true},
        Variant{3, 7, 4, true}, Variant{3, 7, 5, true}, Variant{3, 7, 6, true},
        Variant{3, 7, 7, true}, Variant{3, 8, 5, true}, Variant{3, 8, 6, true},
        Variant{3, 8, 7, true}, Variant{3, 8, 8, true}, Variant{4, 6, 5, true},
        Variant{4, 6, 6, true}, Variant{4, 7, 7, true}, Variant{5, 5, 5, true},
        Variant{5, 5, 3, true}, Variant{3, 8, 4, true}}) {
    boards.push_back({variant});
  }
  return boards;
}

// The boards whose walk takes hours to the other side's second move: the proofs of their
// positions a few moves in need up to a minute each. Unless --long asks for the whole
// walk, they are walked to its first move alone, and no further along the booked lines.
// NOLINTNEXTLINE(cert-err58-cpp)
const std::set<std::string, std::less<>> kLongWalks = {
    "6x7x5",  "6x8x5",  "7x7x5",  "7x8x6",  "8x8x6",  "m3x7x3", "m3x7x4", "m3x7x5", "m3x8x4",
    "m3x8x5", "m3x8x6", "m3x8x7", "m4x6x5", "m4x6x6", "m4x7x7", "m5x5x3", "m5x5x5"};

struct Settings {
  bool check = false;
  bool long_walks = false;  // --long: the boards of kLongWalks walked as deep as the others
  bool repair = false;      // --check --repair: books each reply that drops or is unproved
  bool vary = false;        // --check --vary: every cell that --vary could play, proved
  int sample = 0;           // positions kept of each level past the first (0: all)
  double think = 2;         // the game's thinking time, seconds
  double prove = 60;        // the longest proof of a position's value, seconds
  int depth = 2;            // the other side's moves played in every way
  int further = 2;          // more of them along the lines where the last reply was booked
  int jobs = 10;            // threads
  std::string only;         // a board's name ("4x8x4", "m4x5x4"): that board alone
  bool list = false;        // print the boards' names
  bool body = false;        // print the entries alone
  bool wrap = false;        // read entries from standard input, print the book
  std::vector<int> moves;   // --replies: the moves that lead to the position asked about
  std::vector<int> cells;   // --cells: the replies tried there (none: every one)
  std::string recost;       // --recost=FILE: the entries of FILE proved again from scratch
};

std::string name_of(const Variant& variant) {
  return (variant.misere ? "m" : "") + std::to_string(variant.rows) + "x" +
         std::to_string(variant.columns) + "x" + std::to_string(variant.line);
}

Cells all_cells(const Variant& variant) {
  return variant.cells() == 64 ? ~Cells{0} : (Cells{1} << variant.cells()) - 1;
}

bool x_to_move(Position position) { return std::popcount(position.x) == std::popcount(position.o); }

Position with_mark(Position position, int cell) {
  (x_to_move(position) ? position.x : position.o) |= Cells{1} << cell;
  return position;
}

bool is_over(const Variant& variant, Position position) {
  return ttt::lines_filled(variant, position.x) != 0 ||
         ttt::lines_filled(variant, position.o) != 0 ||
         (position.x | position.o) == all_cells(variant);
}

// The outcome that a move's proven score gives the position after it, from the mover's
// side: a win, a loss or a draw.
Outcome outcome_of_score(Position position, int score) {
  const Outcome mover_wins = x_to_move(position) ? Outcome::x_wins : Outcome::o_wins;
  const Outcome mover_loses = x_to_move(position) ? Outcome::o_wins : Outcome::x_wins;
  return score > 0 ? mover_wins : score < 0 ? mover_loses : Outcome::draw;
}

bool mover_loses(Position position, Outcome outcome) {
  return outcome == (x_to_move(position) ? Outcome::o_wins : Outcome::x_wins);
}

const char* outcome_name(std::optional<Outcome> outcome) {
  if (!outcome) {
    return "unproved";
  }
  return *outcome == Outcome::x_wins ? "X wins" : *outcome == Outcome::o_wins ? "O wins" : "draw";
}

Clock::time_point after(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
}

// A position where the computer moves, and the moves that led to it.
struct Node {
  Position position;
  std::string what;
  int their_moves = 0;  // the other side's moves so far
};

struct Made {
  Position key;  // canonical
  Choice choice;
  std::uint64_t positions = 0;
  std::string what;
};

// What one position showed.
struct Seen {
  int reply = ttt::kNoCell;  // the computer's move, in the node's frame
  bool booked = false;       // the book (made so far, or compiled in) held the position
  std::optional<Outcome> before;
  std::optional<Outcome> after;
  bool dropped = false;
  bool unproved = false;  // the game's search proved nothing within the time
  int varied = 0;         // --vary: the other cells proved to keep the value
  bool expand = true;     // the other side's replies are worth playing
  std::optional<Made> made;
  std::string note;
};

using Key = std::pair<Cells, Cells>;

constexpr unsigned kSampleSeed = 20'261'219;  // --sample draws the same positions every run

class Walk {
 public:
  Walk(const Board& board, const Settings& settings)
      : board_(board), variant_(board.variant), symmetries_(variant_), settings_(settings) {}

  // Plays the board's games level by level (by the marks on the board); returns the
  // entries made, or in --check the number of dropped replies.
  int run() {
    std::vector<Node> level = {{{}, "empty board", 0}};
    std::set<Key> seen;
    for (int cell = 0; cell < variant_.cells(); ++cell) {
      add(level, seen, {{Cells{1} << cell, 0}, "X in " + std::to_string(cell), 1});
    }
    int drops = 0;
    while (!level.empty()) {
      const std::vector<Seen> results = examine_all(level);
      std::vector<Node> next;
      std::set<Key> next_seen;
      for (std::size_t index = 0; index < level.size(); ++index) {
        const Node& node = level[index];
        const Seen& result = results[index];
        report(node, result);
        drops += result.dropped ? 1 : 0;
        varied_ += result.varied;
        unproved_ += result.unproved ? 1 : 0;
        booked_ += result.booked ? 1 : 0;
        if (result.made) {
          book_[{result.made->key.x, result.made->key.o}] = *result.made;
          made_.push_back(*result.made);
        }
        const bool deeper = node.their_moves < settings_.depth ||
                            (result.made && node.their_moves < settings_.depth + settings_.further);
        if (result.expand && deeper && result.reply != ttt::kNoCell) {
          expand(node, result.reply, next, next_seen);
        }
      }
      level = std::move(next);
      in_order(level);
      thin(level);
    }
    std::fprintf(stderr,
                 "%s: %zu positions, %d from the book, %d unproved in time, %d dropped, %zu made",
                 name_of(variant_).c_str(), examined_, booked_, unproved_, drops, made_.size());
    std::fprintf(stderr, settings_.vary ? ", %d varied replies proved\n" : "\n", varied_);
    return drops;
  }

  [[nodiscard]] const std::vector<Made>& made() const { return made_; }

 private:
  // Each level's positions in order: X's marks on both levels of the same count.
  static void in_order(std::vector<Node>& level) {
    std::ranges::sort(level, {}, [](const Node& node) {
      return std::pair{std::popcount(node.position.x | node.position.o), node.position.x};
    });
  }

  // --sample: at most that many of the level's positions past the other side's first move.
  void thin(std::vector<Node>& level) const {
    const auto later = std::partition(level.begin(), level.end(),
                                      [](const Node& node) { return node.their_moves < 2; });
    const auto kept = static_cast<std::ptrdiff_t>(settings_.sample);
    if (settings_.sample <= 0 || level.end() - later <= kept) {
      in_order(level);
      return;
    }
    std::mt19937 random(kSampleSeed + static_cast<unsigned>(level.size()));
    std::shuffle(later, level.end(), random);
    level.erase(later + kept, level.end());
    in_order(level);
  }

  void add(std::vector<Node>& level, std::set<Key>& seen, const Node& node) const {
    int frame = 0;
    const Position key = symmetries_.canonical(node.position, frame);
    if (!is_over(variant_, node.position) && seen.emplace(key.x, key.o).second) {
      level.push_back(node);
    }
  }

  // The positions after the reply and each move of the other side.
  void expand(const Node& node, int reply, std::vector<Node>& next, std::set<Key>& seen) const {
    const Position played = with_mark(node.position, reply);
    if (is_over(variant_, played)) {
      return;
    }
    const char mine = x_to_move(node.position) ? 'X' : 'O';
    const char theirs = mine == 'X' ? 'O' : 'X';
    const std::string moves = node.their_moves == 0 && node.position.x == 0 ? "" : node.what + ", ";
    for (Cells rest = all_cells(variant_) & ~(played.x | played.o); rest != 0; rest &= rest - 1) {
      const int cell = std::countr_zero(rest);
      add(next, seen,
          {with_mark(played, cell),
           moves + mine + " in " + std::to_string(reply) + ", " + theirs + " in " +
               std::to_string(cell),
           node.their_moves + 1});
    }
  }

  std::vector<Seen> examine_all(const std::vector<Node>& level) {
    std::vector<Seen> results(level.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      ttt::Solver judge(variant_);
      for (std::size_t index = next++; index < level.size(); index = next++) {
        results[index] = examine(level[index], judge);
      }
    };
    std::vector<std::jthread> threads;
    const int count = std::min<int>(settings_.jobs, static_cast<int>(level.size()));
    for (int thread = 0; thread < count; ++thread) {
      threads.emplace_back(work);
    }
    threads.clear();
    examined_ += level.size();
    return results;
  }

  std::optional<Outcome> prove(ttt::Solver& judge, Position position) const {
    return judge.solve(position, {after(settings_.prove)}).outcome;
  }

  // The book made so far: the move for `position`, in its frame.
  [[nodiscard]] std::optional<Choice> made_move(Position position) const {
    int frame = 0;
    const Position key = symmetries_.canonical(position, frame);
    const auto found = book_.find({key.x, key.o});
    if (found == book_.end()) {
      return std::nullopt;
    }
    const Choice choice = found->second.choice;
    return Choice{symmetries_.cell_preimage(frame, choice.cell), choice.score, true};
  }

  Seen examine(const Node& node, ttt::Solver& judge) const {
    Seen seen;
    const Position position = node.position;
    std::optional<Choice> booked =
        settings_.check ? ttt::book_move(variant_, position) : made_move(position);
    seen.booked = booked.has_value();
    Choice choice;
    Cells varied = 0;  // --vary: the other cells it could play
    double took = 0;
    if (settings_.check && settings_.vary) {
      ttt::Solver player(variant_);
      const ttt::Equals equals = player.equal_moves(position, {after(settings_.think)});
      choice = equals.best;
      varied = equals.cells & ~(Cells{1} << choice.cell);
    } else if (booked) {
      choice = *booked;
    } else {
      ttt::Solver player(variant_);
      const auto started = Clock::now();
      choice = settings_.check ? player.best_move(position, {after(settings_.think)})
                               : player.searched_move(position, {after(settings_.think)});
      took = Seconds(Clock::now() - started).count();
    }
    seen.reply = choice.cell;
    seen.unproved = !choice.proven;
    seen.before = prove(judge, position);
    if (!seen.before) {
      seen.note = "value unproved";
      return seen;
    }
    const bool forced = node.their_moves <= board_.booked_through && !settings_.check;
    if (mover_loses(position, *seen.before)) {
      seen.expand = forced;  // every move loses: nothing to keep, but for speed
      if (!forced || booked) {
        return seen;
      }
    }
    // A proven win keeps the value whatever it was; anything else is proved again.
    seen.after = choice.proven && choice.score > 0 ? *seen.before
                                                   : prove(judge, with_mark(position, choice.cell));
    seen.dropped = seen.after != seen.before;
    prove_varied(judge, position, varied, seen);
    if (booked || (settings_.check && !(settings_.repair && (seen.dropped || !choice.proven)))) {
      return seen;
    }
    if (forced || seen.dropped || !choice.proven || took > settings_.think / 2) {
      seen.made = make_entry(position, node.what);
      if (!seen.made && !seen.dropped && seen.after == seen.before) {
        seen.made = kept_entry(position, choice.cell, *seen.before, node.what);
      }
      if (!seen.made) {
        seen.note = "no entry proved";
        return seen;
      }
      int frame = 0;
      (void)symmetries_.canonical(position, frame);
      seen.reply = symmetries_.cell_preimage(frame, seen.made->choice.cell);
      seen.after = outcome_of_score(position, seen.made->choice.score);
      if (seen.made->choice.score <= 0 && !mover_loses(position, *seen.before)) {
        seen.after = prove(judge, with_mark(position, seen.reply));
      }
      if (seen.after != seen.before) {
        seen.note = "the entry drops the value";
      }
      seen.dropped = seen.dropped && settings_.check;  // repaired: still told
    }
    return seen;
  }

  // --vary: each of the `varied` cells proved to keep the value, till one does not.
  void prove_varied(ttt::Solver& judge, Position position, Cells varied, Seen& seen) const {
    for (Cells rest = varied; rest != 0 && !seen.dropped; rest &= rest - 1) {
      const int cell = std::countr_zero(rest);
      const std::optional<Outcome> kept = prove(judge, with_mark(position, cell));
      seen.dropped = kept != seen.before;
      seen.varied += seen.dropped ? 0 : 1;
      if (seen.dropped) {
        seen.note = "varied reply " + std::to_string(cell) + (kept ? " drops" : " unproved");
      }
    }
  }

  // The move a search to the end settles on, in the canonical frame; none when it proves
  // nothing within the proof's time.
  [[nodiscard]] std::optional<Made> make_entry(Position position, const std::string& what) const {
    int frame = 0;
    const Position key = symmetries_.canonical(position, frame);
    ttt::Solver solver(variant_);
    const Choice choice = solver.searched_move(key, {after(settings_.prove)});
    if (!choice.proven) {
      return std::nullopt;
    }
    if (variant_.misere || ttt::searched_to_the_end(variant_)) {
      return Made{key, choice, solver.positions(), what};
    }
    // The proof search counts only its last question: the cost of two proofs from scratch.
    std::optional<Made> made =
        kept_entry(key, choice.cell, outcome_of_score(key, choice.score), what);
    if (made) {
      made->choice.score = choice.score;
    }
    return made;
  }

  // Where the search to the end settles on no move in time: the game's own `reply`, which
  // the walk proved to keep the position's `value`, proved again from scratch in the
  // canonical frame (the entry's cost is the two proofs); none when either proof fails.
  [[nodiscard]] std::optional<Made> kept_entry(Position position, int reply, Outcome value,
                                               const std::string& what) const {
    int frame = 0;
    const Position key = symmetries_.canonical(position, frame);
    const int cell = symmetries_.cell_image(frame, reply);
    ttt::Solver before(variant_);
    const ttt::Proof held = before.solve(key, {after(settings_.prove)});
    ttt::Solver judge(variant_);
    const ttt::Proof kept = judge.solve(with_mark(key, cell), {after(settings_.prove)});
    if (held.outcome != value || kept.outcome != value) {
      return std::nullopt;
    }
    const int score = outcome_of_score(key, ttt::kProvenWin) == value    ? ttt::kProvenWin
                      : outcome_of_score(key, -ttt::kProvenWin) == value ? -ttt::kProvenWin
                                                                         : 0;
    return Made{key, {cell, score, true}, held.positions + kept.positions, what};
  }

  void report(const Node& node, const Seen& seen) const {
    if (!seen.dropped && seen.note.empty() && !seen.made) {
      return;
    }
    const std::scoped_lock lock(report_mutex_);
    std::fprintf(stderr, "%s %s: reply %d%s, %s -> %s%s%s%s\n", name_of(variant_).c_str(),
                 node.what.c_str(), seen.reply, seen.booked ? " (book)" : "",
                 outcome_name(seen.before), outcome_name(seen.after),
                 seen.dropped ? ", DROPPED" : "", seen.made ? ", booked" : "",
                 seen.note.empty() ? "" : (", " + seen.note).c_str());
  }

  const Board& board_;
  Variant variant_;
  ttt::Symmetries symmetries_;
  const Settings& settings_;
  std::map<Key, Made> book_;
  std::vector<Made> made_;
  std::size_t examined_ = 0;
  int booked_ = 0;
  int unproved_ = 0;
  int varied_ = 0;
  mutable std::mutex report_mutex_;
};

std::optional<double> number_after(std::string_view argument, std::string_view option) {
  if (!argument.starts_with(option)) {
    return std::nullopt;
  }
  return std::strtod(std::string(argument.substr(option.size())).c_str(), nullptr);
}

// The numbers of a list such as "36,27,20".
std::vector<int> numbers_in(std::string_view list) {
  std::vector<int> numbers;
  std::string rest(list);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    numbers.push_back(std::atoi(rest.substr(0, comma).c_str()));
    rest.erase(0, comma == std::string::npos ? comma : comma + 1);
  }
  return numbers;
}

Settings settings_from(int argc, char** argv) {
  Settings settings;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];  // NOLINT(*-pointer-arithmetic)
    if (argument == "--check") {
      settings.check = true;
    } else if (argument == "--long") {
      settings.long_walks = true;
    } else if (argument == "--repair") {
      settings.repair = true;
    } else if (argument == "--vary") {
      settings.vary = true;
    } else if (const auto sample = number_after(argument, "--sample=")) {
      settings.sample = static_cast<int>(*sample);
    } else if (const auto think = number_after(argument, "--think=")) {
      settings.think = *think;
    } else if (const auto prove = number_after(argument, "--prove=")) {
      settings.prove = *prove;
    } else if (const auto depth = number_after(argument, "--depth=")) {
      settings.depth = static_cast<int>(*depth);
    } else if (const auto further = number_after(argument, "--further=")) {
      settings.further = static_cast<int>(*further);
    } else if (const auto jobs = number_after(argument, "--jobs=")) {
      settings.jobs = std::max(1, static_cast<int>(*jobs));
    } else if (argument == "--list" || argument == "--body" || argument == "--wrap") {
      (argument == "--list"   ? settings.list
       : argument == "--body" ? settings.body
                              : settings.wrap) = true;
    } else if (argument.starts_with("--replies=")) {
      settings.moves = numbers_in(argument.substr(10));
    } else if (argument.starts_with("--cells=")) {
      settings.cells = numbers_in(argument.substr(8));
    } else if (argument.starts_with("--recost=")) {
      settings.recost = argument.substr(9);
    } else if (argument.starts_with("--board=")) {
      settings.only = argument.substr(8);
    } else {
      std::fprintf(
          stderr,
          "usage: tictactoe_make_book [--list | --wrap |\n"
          "                           --board=[m]RxCxK --replies=CELL,... [--cells=CELL,...] |\n"
          "                           [--check [--repair | --vary] | --body] [--board=[m]RxCxK]\n"
          "                           [--long] [--sample=N]\n"
          "                           [--think=S] [--prove=S] [--depth=N] [--further=N]\n"
          "                           [--jobs=N]]\n");
      std::exit(2);
    }
  }
  if (settings.repair && settings.vary) {
    std::fprintf(stderr, "--repair books the game's own move: check --vary apart\n");
    std::exit(2);
  }
  return settings;
}

// The board that a name such as "8x8x5" or "m5x5x4" names.
Variant variant_named(const std::string& name) {
  Variant variant;
  const bool misere = name.starts_with('m');
  if (std::sscanf(name.c_str() + (misere ? 1 : 0), "%dx%dx%d", &variant.rows, &variant.columns,
                  &variant.line) != 3) {
    std::fprintf(stderr, "no such board: %s\n", name.c_str());
    std::exit(2);
  }
  variant.misere = misere;
  return variant;
}

// A line of a board beyond the search's reach where the game's own move within the
// thinking time lost a drawn game: the moves to the position before that move. Each reply
// there is proved in turn, and the book takes the quickest proved to keep the draw.
struct Line {
  const char* board;
  std::vector<int> moves;
};

// NOLINTNEXTLINE(cert-err58-cpp)
const std::vector<Line> kLines = {
    {"8x8x5", {36, 27, 20, 28, 29}},  // X (5,5), O (4,4), X (3,5), O (4,5), X (4,6)
};

// --check on a line: the game's move at its position keeps the value proved there.
bool check_line(const Line& line, const Settings& settings) {
  const Variant variant = variant_named(line.board);
  Position position;
  for (const int cell : line.moves) {
    position = with_mark(position, cell);
  }
  ttt::Solver player(variant);
  const Choice choice = player.best_move(position, {after(settings.think)});
  // With --vary, every cell that the game could draw among.
  const Cells cells = settings.vary ? player.equal_moves(position, {after(settings.think)}).cells
                                    : Cells{1} << choice.cell;
  ttt::Solver judge(variant);
  const std::optional<Outcome> value = judge.solve(position, {after(settings.prove)}).outcome;
  bool kept_all = value.has_value();
  for (Cells rest = cells; rest != 0; rest &= rest - 1) {
    const int cell = std::countr_zero(rest);
    const std::optional<Outcome> kept =
        judge.solve(with_mark(position, cell), {after(settings.prove)}).outcome;
    std::fprintf(stderr, "%s line %s: reply %d, %s -> %s\n", line.board,
                 line.moves.empty() ? "" : std::to_string(line.moves.back()).c_str(), cell,
                 outcome_name(value), outcome_name(kept));
    kept_all = kept_all && kept == value;
  }
  return kept_all;
}

// An entry as a line of the book.
std::string entry_line(const Variant& variant, const Made& made) {
  std::array<char, 160> line{};
  std::snprintf(
      line.data(), line.size(), "    {%d, %d, %d, %s, 0x%llxULL, 0x%llxULL, %d, %d, %llu},  // ",
      variant.rows, variant.columns, variant.line, variant.misere ? "true" : "false",
      static_cast<unsigned long long>(made.key.x), static_cast<unsigned long long>(made.key.o),
      made.choice.cell, made.choice.score, static_cast<unsigned long long>(made.positions));
  return line.data() + made.what;
}

// Every move in `cells` (none: every empty cell) from the position that `moves` lead to,
// proved within the proof's time, several at once: the book entry for the quickest proved
// best, a win, else a draw; none when neither is proved. Each move's outcome goes to
// standard error.
std::optional<std::string> prove_replies(const Variant& variant, const std::vector<int>& moves,
                                         std::vector<int> cells, const Settings& settings) {
  Position position;
  std::string what;
  for (const int cell : moves) {
    what += std::string(what.empty() ? "" : ", ") + (x_to_move(position) ? "X" : "O") + " in " +
            std::to_string(cell);
    position = with_mark(position, cell);
  }
  for (Cells rest = all_cells(variant) & ~(position.x | position.o); rest != 0 && cells.empty();
       rest &= rest - 1) {
    cells.push_back(std::countr_zero(rest));
  }
  std::vector<std::optional<Outcome>> outcomes(cells.size());
  std::vector<std::uint64_t> costs(cells.size());
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  const auto work = [&] {
    for (std::size_t index = next++; index < cells.size(); index = next++) {
      ttt::Solver judge(variant);
      const ttt::Proof proof =
          judge.solve(with_mark(position, cells[index]), {after(settings.prove)});
      outcomes[index] = proof.outcome;
      costs[index] = proof.positions;
      const std::scoped_lock lock(mutex);
      std::fprintf(stderr, "%s, %c in %d: %s, %llu positions\n", what.c_str(),
                   x_to_move(position) ? 'X' : 'O', cells[index], outcome_name(proof.outcome),
                   static_cast<unsigned long long>(proof.positions));
    }
  };
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < settings.jobs; ++thread) {
      threads.emplace_back(work);
    }
  }
  // The best proved outcome for the mover, a win, else a draw; the quickest proof of it.
  const Outcome wins = x_to_move(position) ? Outcome::x_wins : Outcome::o_wins;
  for (const Outcome wanted : {wins, Outcome::draw}) {
    std::optional<std::size_t> best;
    for (std::size_t index = 0; index < cells.size(); ++index) {
      if (outcomes[index] == wanted && (!best || costs[index] < costs[*best])) {
        best = index;
      }
    }
    if (!best) {
      continue;
    }
    // The position's own value, proved in its canonical frame as the book keeps it: the
    // entry's cost is the two proofs that check it.
    int frame = 0;
    const ttt::Symmetries symmetries(variant);
    const Position key = symmetries.canonical(position, frame);
    ttt::Solver judge(variant);
    const ttt::Proof value = judge.solve(key, {after(settings.prove)});
    std::fprintf(stderr, "%s: %s, %llu positions\n", what.c_str(), outcome_name(value.outcome),
                 static_cast<unsigned long long>(value.positions));
    if (value.outcome != wanted) {
      return std::nullopt;  // unproved, or a win that no move was proved to keep
    }
    const Choice choice{symmetries.cell_image(frame, cells[*best]),
                        wanted == wins ? ttt::kProvenWin : 0, true};
    return entry_line(variant, {key, choice, value.positions + costs[*best], what});
  }
  return std::nullopt;
}

// An entry's line read back: its board, position, move and score, and what it says.
struct Read {
  Variant variant;
  Made made;
};

std::optional<Read> read_entry(const std::string& line) {
  Read read;
  std::array<char, 8> misere{};
  unsigned long long x = 0;
  unsigned long long o = 0;
  unsigned long long positions = 0;
  int what = 0;
  // NOLINTNEXTLINE(cert-err34-c): the book's own lines, as entry_line wrote them
  if (std::sscanf(line.c_str(), " {%d, %d, %d, %7[a-z], 0x%llxULL, 0x%llxULL, %d, %d, %llu}, // %n",
                  &read.variant.rows, &read.variant.columns, &read.variant.line, misere.data(), &x,
                  &o, &read.made.choice.cell, &read.made.choice.score, &positions, &what) < 9) {
    return std::nullopt;
  }
  read.variant.misere = std::string_view(misere.data()) == "true";
  read.made.key = {x, o};
  read.made.choice.proven = true;
  read.made.positions = positions;
  read.made.what = line.substr(static_cast<std::size_t>(what));
  return read;
}

// --recost: each entry of `lines` with its cost measured again, the positions of two
// proofs from scratch: the position's value and the value after the entry's move. An
// entry that either proof does not confirm within the proof's time is left out, and told.
std::vector<std::string> recosted(const std::vector<std::string>& lines, const Settings& settings) {
  std::vector<std::string> result(lines.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t index = next++; index < lines.size(); index = next++) {
      std::optional<Read> read = read_entry(lines[index]);
      if (!read) {
        continue;
      }
      const Position key = read->made.key;
      ttt::Solver before(read->variant);
      const ttt::Proof held = before.solve(key, {after(settings.prove)});
      ttt::Solver judge(read->variant);
      const ttt::Proof kept =
          judge.solve(with_mark(key, read->made.choice.cell), {after(settings.prove)});
      const Outcome value = outcome_of_score(key, read->made.choice.score);
      if (held.outcome != value || kept.outcome != value) {
        std::fprintf(stderr, "not confirmed: %s\n", lines[index].c_str());
        continue;
      }
      read->made.positions = held.positions + kept.positions;
      result[index] = entry_line(read->variant, read->made);
    }
  };
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < settings.jobs; ++thread) {
      threads.emplace_back(work);
    }
  }
  std::erase(result, std::string());
  return result;
}

void print_book(const std::vector<std::string>& lines) {
  std::printf(
      "// The opening book, made by scripts/make-book with tictactoe %s. Do not edit:\n"
      "// run it again. Each entry: rows, columns, in a row, misere, X's and O's marks\n"
      "// in the canonical frame, the searched move there, its proven score, and the\n"
      "// positions its search took.\n",
      TICTACTOE_VERSION);
  std::printf("constexpr std::string_view kBookVersion = \"%s\";\n", TICTACTOE_VERSION);
  std::printf("constexpr std::array<BookEntry, %zu> kBook{{\n", lines.size());
  for (const std::string& line : lines) {
    std::printf("%s\n", line.c_str());
  }
  std::printf("}};\n");
}

// The entries' lines on standard input, as --body prints them.
std::vector<std::string> read_lines() {
  std::vector<std::string> lines;
  std::string line;
  for (int read = std::getchar(); read != EOF; read = std::getchar()) {
    if (read != '\n') {
      line += static_cast<char>(read);
    } else if (!line.empty()) {
      lines.push_back(std::exchange(line, {}));
    }
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = settings_from(argc, argv);
  if (settings.wrap) {
    print_book(read_lines());
    return 0;
  }
  if (!settings.recost.empty()) {
    if (std::freopen(settings.recost.c_str(), "r", stdin) == nullptr) {
      std::fprintf(stderr, "cannot read %s\n", settings.recost.c_str());
      return 2;
    }
    for (const std::string& line : recosted(read_lines(), settings)) {
      std::printf("%s\n", line.c_str());
    }
    return 0;
  }
  if (!settings.moves.empty()) {
    const std::optional<std::string> line =
        prove_replies(variant_named(settings.only), settings.moves, settings.cells, settings);
    std::printf("%s\n", line.value_or("none proved").c_str());
    return line ? 0 : 1;
  }
  std::vector<std::string> lines;
  int drops = 0;
  for (const Board& board : book_boards()) {
    if (settings.list) {
      std::printf("%s\n", name_of(board.variant).c_str());
      continue;
    }
    if (!settings.only.empty() && settings.only != name_of(board.variant)) {
      continue;
    }
    Settings walked = settings;
    if (kLongWalks.contains(name_of(board.variant)) && !settings.long_walks) {
      walked.depth = std::min(walked.depth, 1);
      walked.further = 0;
    }
    Walk walk(board, walked);
    drops += walk.run();
    std::vector<Made> made = walk.made();
    std::ranges::sort(made, {}, [](const Made& entry) {
      return std::tuple{std::popcount(entry.key.x | entry.key.o), entry.key.x, entry.key.o};
    });
    for (const Made& entry : made) {
      lines.push_back(entry_line(board.variant, entry));
    }
  }
  for (const Line& line : kLines) {
    if (settings.list) {
      std::printf("%s\n", line.board);
    } else if (settings.only.empty() || settings.only == line.board) {
      if (settings.check) {
        drops += check_line(line, settings) ? 0 : 1;
      } else if (const std::optional<std::string> entry =
                     prove_replies(variant_named(line.board), line.moves, {}, settings)) {
        lines.push_back(*entry);
      }
    }
  }
  if (settings.check && !settings.repair) {
    std::printf("%d replies dropped the value\n", drops);
    return drops == 0 ? 0 : 1;
  }
  if (settings.body || settings.repair) {
    for (const std::string& line : lines) {
      std::printf("%s\n", line.c_str());
    }
  } else if (!settings.list) {
    print_book(lines);
  }
  return 0;
}
