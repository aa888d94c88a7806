// The full screen's keys: the game's and the replay's, and the words that name them.
#include "screen_key_map.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "board.hpp"

namespace ttt::screen {

namespace {

// What the keys named alike do, as --help says it; a meaning of several lines is one string
// broken by '\n'.
constexpr const char* kMoveCursor = "move the cursor";
constexpr const char* kPlaceAtCursor = "place a mark at the cursor";
constexpr const char* kPlaceByDigit =
    "place a mark on that cell,\ncounted row by row, on 3 by 3;\non other boards, move the\n"
    "cursor to that column";
constexpr const char* kPlaceByClick = "place a mark on that cell";
constexpr const char* kMoveLayer = "on a cube, move the cursor to\nthe layer before or after";

constexpr Forms kLongAndMiddle = kLongForm | kMiddleForm;

// The game's keys, in the order the legend and the help name them; the unnamed ones last.
constexpr std::array kGameBindings{
    GameBinding{keys::kUp, keys::kUp, Command::up, "arrows", kLongForm, kLongForm, "arrow keys",
                kMoveCursor},
    GameBinding{keys::kDown, keys::kDown, Command::down, "arrows", kLongForm, kLongForm,
                "arrow keys", kMoveCursor},
    GameBinding{keys::kLeft, keys::kLeft, Command::left, "arrows", kLongForm, kLongForm,
                "arrow keys", kMoveCursor},
    GameBinding{keys::kRight, keys::kRight, Command::right, "arrows", kLongForm, kLongForm,
                "arrow keys", kMoveCursor},
    GameBinding{U'h', U'h', Command::left, "hjkl", kEveryForm, kEveryForm, "h j k l", kMoveCursor},
    GameBinding{U'j', U'j', Command::down, "hjkl", kEveryForm, kEveryForm, "h j k l", kMoveCursor},
    GameBinding{U'k', U'k', Command::up, "hjkl", kEveryForm, kEveryForm, "h j k l", kMoveCursor},
    GameBinding{U'l', U'l', Command::right, "hjkl", kEveryForm, kEveryForm, "h j k l", kMoveCursor},
    GameBinding{U'1', U'9', Command::to_column, "1-{N}", kNotOnThisBoard, kLongAndMiddle, nullptr,
                nullptr},
    GameBinding{U'[', U'[', Command::previous_layer, "[", kNotOnThisBoard,
                kLongAndMiddle | kOnACube, "[ ]", kMoveLayer},
    GameBinding{U']', U']', Command::next_layer, "]", kNotOnThisBoard, kLongAndMiddle | kOnACube,
                "[ ]", kMoveLayer},
    GameBinding{keys::kPageUp, keys::kPageUp, Command::previous_layer, nullptr, kNotOnThisBoard,
                kOnACube, "PgUp PgDn", kMoveLayer},
    GameBinding{keys::kPageDown, keys::kPageDown, Command::next_layer, nullptr, kNotOnThisBoard,
                kOnACube, "PgUp PgDn", kMoveLayer},
    GameBinding{keys::kEnter, keys::kEnter, Command::place_here, "Enter", kLongAndMiddle,
                kEveryForm, "Enter", kPlaceAtCursor},
    GameBinding{U'\r', U'\r', Command::place_here, "Enter", kLongAndMiddle, kEveryForm, "Enter",
                kPlaceAtCursor},
    GameBinding{U'\n', U'\n', Command::place_here, "Enter", kLongAndMiddle, kEveryForm, "Enter",
                kPlaceAtCursor},
    GameBinding{U' ', U' ', Command::place_here, "Space", kLongForm, kLongForm, "Space",
                kPlaceAtCursor},
    GameBinding{U'1', U'9', Command::place_at, "1-9", kEveryForm, kNotOnThisBoard,
                "a digit, 1 to 9", kPlaceByDigit},
    GameBinding{keys::kClick, keys::kClick, Command::place_at, "click", kLongForm, kLongForm,
                "a mouse click", kPlaceByClick},
    GameBinding{U'u', U'u', Command::undo, "u", kEveryForm, kEveryForm, "u", "undo"},
    GameBinding{U'?', U'?', Command::hint, "?", kEveryForm, kEveryForm, "?", "hint"},
    GameBinding{U'q', U'q', Command::quit, "q", kEveryForm, kEveryForm, "q", "leave"},
    GameBinding{kEscape, kEscape, Command::none, nullptr, 0, 0, nullptr, nullptr},
    GameBinding{keys::kPassedOver, keys::kPassedOver, Command::none, nullptr, 0, 0, nullptr,
                nullptr},
    GameBinding{keys::kResize, keys::kResize, Command::resize, nullptr, 0, 0, nullptr, nullptr}};

// The replay's keys, the named ones first, in the legend's order.
constexpr std::array kReplayBindings{ReplayBinding{keys::kLeft, Step::back, "Left"},
                                     ReplayBinding{keys::kRight, Step::forward, "Right"},
                                     ReplayBinding{keys::kHome, Step::first, "Home"},
                                     ReplayBinding{keys::kEnd, Step::last, "End"},
                                     ReplayBinding{keys::kUp, Step::previous_game, "Up"},
                                     ReplayBinding{keys::kDown, Step::next_game, "Down"},
                                     ReplayBinding{U'q', Step::leave, "q"},
                                     ReplayBinding{keys::kBackspace, Step::back, nullptr},
                                     ReplayBinding{keys::kEnter, Step::forward, nullptr},
                                     ReplayBinding{keys::kPageUp, Step::previous_game, nullptr},
                                     ReplayBinding{keys::kPageDown, Step::next_game, nullptr},
                                     ReplayBinding{U'h', Step::back, nullptr},
                                     ReplayBinding{U'l', Step::forward, nullptr},
                                     ReplayBinding{U' ', Step::forward, nullptr},
                                     ReplayBinding{U'\r', Step::forward, nullptr},
                                     ReplayBinding{U'\n', Step::forward, nullptr},
                                     ReplayBinding{U'g', Step::first, nullptr},
                                     ReplayBinding{U'G', Step::last, nullptr},
                                     ReplayBinding{U'k', Step::previous_game, nullptr},
                                     ReplayBinding{U'j', Step::next_game, nullptr},
                                     ReplayBinding{kEscape, Step::ignored, nullptr},
                                     ReplayBinding{keys::kClick, Step::ignored, nullptr},
                                     ReplayBinding{keys::kPassedOver, Step::ignored, nullptr},
                                     ReplayBinding{keys::kResize, Step::ignored, nullptr}};

constexpr std::string_view kColumnsMark = "{N}";
constexpr std::size_t kHelpKeysWidth = 23;  // the help's column of key names, and the gap after

// The legend's word for what a key of the game asks for.
const char* command_word(Command command) {
  switch (command) {
    case Command::up:
    case Command::down:
    case Command::left:
    case Command::right:
      return "move";
    case Command::to_column:
      return "column";
    case Command::previous_layer:
    case Command::next_layer:
      return "layer";
    case Command::place_here:
    case Command::place_at:
      return "place";
    case Command::undo:
      return "undo";
    case Command::hint:
      return "hint";
    case Command::quit:
      return "quit";
    case Command::none:
    case Command::resize:
      break;
  }
  return "";
}

// The replay legend's word for a step: none for the jumps, Home and End, which say it.
const char* step_word(Step step) {
  switch (step) {
    case Step::back:
    case Step::forward:
      return "step";
    case Step::previous_game:
    case Step::next_game:
      return "game";
    case Step::leave:
      return "leave";
    default:
      break;
  }
  return "";
}

// One part of a legend: the names of the keys that ask for what `word` says.
struct Part {
  std::string word;
  std::vector<std::string> names;
};

// Adds the key named `name` to the legend `parts`: to the last part when it says `word`, and
// once only when the key beside it has the same name.
void add_name(std::vector<Part>& parts, const std::string& word, const std::string& name) {
  if (parts.empty() || parts.back().word != word) {
    parts.push_back(Part{word, {}});
  }
  std::vector<std::string>& names = parts.back().names;
  if (names.empty() || names.back() != name) {
    names.push_back(name);
  }
}

// `items` joined by `between`.
std::string joined(const std::vector<std::string>& items, const std::string& between) {
  std::string text;
  for (const std::string& item : items) {
    text += (text.empty() ? "" : between) + item;
  }
  return text;
}

// The long form of a legend, "arrows/hjkl move  q quit"; else the names alone, "hjkl q".
std::string legend_of(const std::vector<Part>& parts, bool long_form) {
  std::vector<std::string> said;
  for (const Part& part : parts) {
    if (long_form) {
      said.push_back(joined(part.names, "/") + (part.word.empty() ? "" : " " + part.word));
    } else {
      said.push_back(joined(part.names, " "));
    }
  }
  return joined(said, long_form ? "  " : " ");
}

// The game's legend in the form `form` (one of the Forms' bits) on a board of `variant`'s
// shape; `undo` when undo works.
std::string game_legend_form(Forms form, const Variant& variant, bool undo) {
  std::vector<Part> parts;
  for (const GameBinding& binding : kGameBindings) {
    const Forms named = digits_place(variant) ? binding.placing : binding.columns;
    if (binding.name == nullptr || !holds_on(binding, variant) || (named & form) == 0 ||
        (binding.command == Command::undo && !undo)) {
      continue;
    }
    std::string name = binding.name;
    if (const std::size_t at = name.find(kColumnsMark); at != std::string::npos) {
      name.replace(at, kColumnsMark.size(), std::to_string(variant.columns));
    }
    add_name(parts, command_word(binding.command), name);
  }
  return legend_of(parts, form == kLongForm);
}

// The cell of `plan` that the digit at `index` from '1' stands for (the index-th place of
// a 3 x 3 grid), or the cell under the click `press`; ignored off the cells.
Key placing_key(const Press& press, const Layout& layout, const Plan& plan, int index) {
  const int cell = press.key == keys::kClick
                       ? cell_under(layout, plan, press.y, press.x)
                       : cell_at(plan, PlanPlace{index / kSize, index % kSize});
  if (cell == kNoCell) {
    return Key{.ignored = true};
  }
  const PlanPlace place = plan.places[static_cast<std::size_t>(cell)];
  return Key{.command = Command::place_at, .row = place.row, .column = place.column, .cell = cell};
}

// One line or more of the help: `names` in their column, and `meaning` beside them.
void add_help_lines(std::vector<std::string>& lines, const std::string& names,
                    std::string_view meaning) {
  std::string keys = names;
  keys.resize(kHelpKeysWidth, ' ');
  for (;;) {
    const std::size_t end = meaning.find('\n');
    lines.push_back(keys + std::string(meaning.substr(0, end)));
    if (end == std::string_view::npos) {
      return;
    }
    meaning.remove_prefix(end + 1);
    keys = std::string(kHelpKeysWidth, ' ');
  }
}

}  // namespace

// cppcheck-suppress unusedFunction ; the tests use it
std::span<const GameBinding> game_bindings() { return kGameBindings; }

// cppcheck-suppress unusedFunction ; the tests use it
std::span<const ReplayBinding> replay_bindings() { return kReplayBindings; }

Key game_key(const Press& press, const Layout& layout, const Variant& variant) {
  return game_key(press, layout, variant, make_game(variant)->plan());
}

bool holds_on(const GameBinding& binding, const Variant& variant) {
  const Forms named = digits_place(variant) ? binding.placing : binding.columns;
  return (named & kNotOnThisBoard) == 0 && ((named & kOnACube) == 0 || variant.cube());
}

Key game_key(const Press& press, const Layout& layout, const Variant& variant, const Plan& plan) {
  for (const GameBinding& binding : kGameBindings) {
    if (press.key < binding.first || press.key > binding.last || !holds_on(binding, variant)) {
      continue;
    }
    const auto index = static_cast<int>(press.key - binding.first);
    switch (binding.command) {
      case Command::none:
        return Key{.ignored = true};
      case Command::resize:
        return Key{.command = Command::resize, .ignored = true};
      case Command::to_column:
        return Key{.command = Command::to_column, .column = index};
      case Command::place_at:
        return placing_key(press, layout, plan, index);
      default:
        return Key{binding.command};
    }
  }
  return Key{.known = false};
}

Step replay_step(KeyCode key) {
  const auto* const found = std::ranges::find(kReplayBindings, key, &ReplayBinding::key);
  return found != kReplayBindings.end() ? found->step : Step::none;
}

std::string game_legend(const Variant& variant, bool undo, int room) {
  std::string legend;
  for (const Forms form : {kLongForm, kMiddleForm, kShortForm}) {
    legend = game_legend_form(form, variant, undo);
    if (static_cast<int>(legend.size()) <= room) {
      break;
    }
  }
  return legend;
}

std::string replay_legend(bool several_games) {
  std::vector<Part> parts;
  for (const ReplayBinding& binding : kReplayBindings) {
    const bool changes_game =
        binding.step == Step::previous_game || binding.step == Step::next_game;
    if (binding.name != nullptr && (several_games || !changes_game)) {
      add_name(parts, step_word(binding.step), binding.name);
    }
  }
  return legend_of(parts, true);
}

std::vector<std::string> help_key_lines() {
  std::vector<std::string> lines;
  std::vector<std::string> names;
  std::string_view meaning;
  std::string one_key_line;  // the keys named by one character share a line: "u  undo   ?  hint"
  const auto finish_group = [&] {
    if (names.size() == 1 && names.front().size() == 1) {
      one_key_line +=
          (one_key_line.empty() ? "" : "   ") + names.front() + "  " + std::string(meaning);
    } else if (!names.empty()) {
      add_help_lines(lines, joined(names, " or "), meaning);
    }
    names.clear();
  };
  for (const GameBinding& binding : kGameBindings) {
    if (binding.help == nullptr) {
      continue;
    }
    if (!names.empty() && meaning != binding.meaning) {
      finish_group();
    }
    meaning = binding.meaning;
    if (names.empty() || names.back() != binding.help) {
      names.emplace_back(binding.help);
    }
  }
  finish_group();
  if (!one_key_line.empty()) {
    lines.push_back(one_key_line);
  }
  return lines;
}

}  // namespace ttt::screen
