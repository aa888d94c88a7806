// The full screen's key map: every key of it reaches its command through both readers (curses
// and the Windows console), the readers agree on every character, and the legends and the
// help name exactly the keys of the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game.hpp"
#include "screen_console_input.hpp"
#include "screen_cursor.hpp"
#include "screen_key_map.hpp"
#include "screen_keys.hpp"
#include "screen_layout.hpp"
#include "usage.hpp"
#include "variant.hpp"

// Last: its macros (move, clear...) would rename what the headers above declare.
#include <curses.h>

namespace ttt::screen {
namespace {

const Variant kUsual{};
const Variant kFive{5, 5, 4, false};
const Variant kCube{3, 3, 3, false, 3};

// A key pressed on the console, typing `character` (0 for none).
ConsoleRecord console_down(std::uint16_t virtual_key, char16_t character) {
  return ConsoleRecord{.type = ConsoleRecord::Type::key,
                       .key_down = true,
                       .virtual_key = virtual_key,
                       .character = character};
}

// The press that curses gives for `key`: a character as it is, a named key as the first key
// code curses has for it; nothing when curses gives none (the mouse is read apart).
std::optional<Press> curses_press(KeyCode key) {
  if (key < keys::kFirstName) {
    return Press{curses_key(false, static_cast<wint_t>(key))};
  }
  for (int code = KEY_MIN; code <= KEY_MAX; ++code) {
    if (curses_key(true, static_cast<wint_t>(code)) == key) {
      return Press{key};
    }
  }
  return std::nullopt;
}

// The press that the console gives for `key`, found among every key it can send: a
// character typed, a virtual key alone, Backspace, a click at (`click_y`, `click_x`), a new
// window size.
std::optional<Press> console_press_for(KeyCode key, int click_y = 4, int click_x = 6) {
  std::vector<ConsoleRecord> records;
  if (key < keys::kFirstName) {
    records.push_back(console_down(0, static_cast<char16_t>(key)));
  }
  for (std::uint16_t virtual_key = 1; virtual_key < 0xFF; ++virtual_key) {
    records.push_back(console_down(virtual_key, 0));
  }
  records.push_back(console_down(console::kBackspace, 8));
  records.push_back(ConsoleRecord{.type = ConsoleRecord::Type::mouse,
                                  .mouse_y = click_y,
                                  .mouse_x = click_x,
                                  .buttons = console::kLeftButton});
  records.push_back(ConsoleRecord{.type = ConsoleRecord::Type::window_size});
  for (const ConsoleRecord& record : records) {
    const Press press = console_press(record);
    if (press.key == key) {
      return press;
    }
  }
  return std::nullopt;
}

// The keys of `binding`, first to last.
std::vector<KeyCode> keys_of(const GameBinding& binding) {
  std::vector<KeyCode> codes;
  for (KeyCode key = binding.first; key <= binding.last; ++key) {
    codes.push_back(key);
  }
  return codes;
}

// True for the keys that only curses gives as named keys: the console's keypad Enter types
// '\r', as its main Enter does.
bool curses_alone(KeyCode key) { return key == keys::kEnter; }

// True for what curses reads apart from its keys: the mouse.
bool console_alone(KeyCode key) { return key == keys::kClick || key == keys::kPassedOver; }

// Every key of the game's map, read through either reader, asks for its row's command, on
// the boards it holds on; the console's click is the record of a press on the first cell.
TEST(KeyMap, EveryGameKeyAsksForItsCommandThroughBothReaders) {
  for (const Variant& variant : {kUsual, kFive, kCube}) {
    const Layout layout = layout_for(24, 80, variant);
    for (const GameBinding& binding : game_bindings()) {
      if (!holds_on(binding, variant)) {
        continue;
      }
      for (const KeyCode key : keys_of(binding)) {
        SCOPED_TRACE("key " + std::to_string(key) + " on " + std::to_string(variant.rows) + "x" +
                     std::to_string(variant.columns));
        std::vector<Press> presses;
        if (const auto console =
                console_press_for(key, cell_top(layout, 0), cell_left(layout, 0))) {
          presses.push_back(*console);
        } else if (!curses_alone(key)) {
          ADD_FAILURE() << "the console never gives this key";
        }
        if (!console_alone(key)) {
          if (const auto curses = curses_press(key)) {
            presses.push_back(*curses);
          } else {
            ADD_FAILURE() << "curses never gives this key";
          }
        }
        for (const Press& press : presses) {
          const Key asked = game_key(press, layout, variant);
          EXPECT_EQ(asked.command, binding.command);
          EXPECT_TRUE(asked.known);
          EXPECT_EQ(asked.ignored,
                    binding.command == Command::none || binding.command == Command::resize);
        }
      }
    }
  }
}

// Every key of the replay's map, read through either reader, asks for its row's step.
TEST(KeyMap, EveryReplayKeyAsksForItsStepThroughBothReaders) {
  for (const ReplayBinding& binding : replay_bindings()) {
    SCOPED_TRACE("key " + std::to_string(binding.key));
    if (!curses_alone(binding.key)) {
      const auto console = console_press_for(binding.key);
      ASSERT_TRUE(console.has_value());
      EXPECT_EQ(replay_step(console->key), binding.step);
    }
    if (!console_alone(binding.key)) {
      const auto curses = curses_press(binding.key);
      ASSERT_TRUE(curses.has_value());
      EXPECT_EQ(replay_step(curses->key), binding.step);
    }
  }
}

// Each printable character, and the control characters, ask the same typed at either
// terminal, in a game of either kind of board and in the replay; those the map leaves out
// mean nothing.
TEST(KeyMap, TheReadersAgreeOnEveryCharacter) {
  for (char16_t character = 1; character < 0x7F; ++character) {
    SCOPED_TRACE("character " + std::to_string(character));
    const Press curses{curses_key(false, character)};
    const Press console = console_press(console_down(0x41, character));
    for (const Variant& variant : {kUsual, kFive, kCube}) {
      const Layout layout = layout_for(24, 80, variant);
      const Key one = game_key(curses, layout, variant);
      const Key other = game_key(console, layout, variant);
      EXPECT_EQ(one.command, other.command);
      EXPECT_EQ(one.row, other.row);
      EXPECT_EQ(one.column, other.column);
      EXPECT_EQ(one.known, other.known);
    }
    EXPECT_EQ(replay_step(curses.key), replay_step(console.key));
  }
  EXPECT_FALSE(game_key(Press{U'z'}, layout_for(24, 80, kUsual), kUsual).known);
  EXPECT_EQ(replay_step(U'z'), Step::none);
  EXPECT_EQ(replay_step(curses_key(true, KEY_F(1))), Step::none);
}

// The legend's form `form` on `variant`, with undo: the widest room that still takes it.
std::string legend_form(const Variant& variant, Forms form) {
  const std::string longest = game_legend(variant, true, 1000);
  const std::string middle = game_legend(variant, true, static_cast<int>(longest.size()) - 1);
  if (form == kLongForm) {
    return longest;
  }
  return form == kMiddleForm ? middle : game_legend(variant, true, 0);
}

// Each form of the game's legend names, in the map's order, the keys the map names in it,
// and no other: every part of the legend is a key of the map.
TEST(KeyMap, TheLegendsNameTheKeysOfTheMap) {
  for (const Variant& variant : {kUsual, kFive, kCube}) {
    for (const Forms form : {kLongForm, kMiddleForm, kShortForm}) {
      const std::string legend = legend_form(variant, form);
      SCOPED_TRACE(legend);
      std::size_t at = 0;
      std::string previous;
      for (const GameBinding& binding : game_bindings()) {
        const Forms forms = digits_place(variant) ? binding.placing : binding.columns;
        if (binding.name == nullptr || !holds_on(binding, variant) || (forms & form) == 0 ||
            binding.name == previous) {
          continue;
        }
        previous = binding.name;
        std::string name = binding.name;
        if (const auto mark = name.find("{N}"); mark != std::string::npos) {
          name.replace(mark, 3, std::to_string(variant.columns));
        }
        const std::size_t found = legend.find(name, at);
        ASSERT_NE(found, std::string::npos) << name;
        // Named as a word of its own.
        EXPECT_TRUE(found == 0 || legend[found - 1] == ' ' || legend[found - 1] == '/') << name;
        at = found + name.size();
      }
      if (form != kLongForm) {  // the short forms hold the names and nothing else
        std::size_t names = 0;
        for (const char character : legend) {
          names += character == ' ' ? 1 : 0;
        }
        std::size_t bound = 0;
        previous.clear();
        for (const GameBinding& binding : game_bindings()) {
          const Forms forms = digits_place(variant) ? binding.placing : binding.columns;
          if (binding.name != nullptr && holds_on(binding, variant) && (forms & form) != 0 &&
              binding.name != previous) {
            ++bound;
            previous = binding.name;
          }
        }
        EXPECT_EQ(names + 1, bound);
      }
    }
  }
  for (const bool several : {false, true}) {
    const std::string legend = replay_legend(several);
    for (const ReplayBinding& binding : replay_bindings()) {
      const bool changes_game =
          binding.step == Step::previous_game || binding.step == Step::next_game;
      if (binding.name != nullptr) {
        EXPECT_EQ(legend.find(binding.name) != std::string::npos, several || !changes_game)
            << legend << " / " << binding.name;
      }
    }
  }
}

// --help lists, line by line, the names the map gives the keys for it, each group once.
TEST(KeyMap, TheHelpListsTheKeysOfTheMap) {
  const std::vector<std::string> lines = help_key_lines();
  const std::string usage = usage_text();
  std::string listed;
  for (const std::string& line : lines) {
    EXPECT_NE(usage.find(std::string(25, ' ') + line + '\n'), std::string::npos) << line;
    listed += line + '\n';
  }
  for (const GameBinding& binding : game_bindings()) {
    if (binding.help != nullptr) {
      EXPECT_NE(listed.find(binding.help), std::string::npos) << binding.help;
    }
  }
  EXPECT_NE(listed.find("u  undo"), std::string::npos);
  EXPECT_NE(listed.find("q  leave"), std::string::npos);
}

// A click, read at either terminal, places on the cell of the plan under it, with that
// cell's place; over a place that holds no cell, or on the frame, it asks for nothing. On
// the usual board each digit places on its cell.
TEST(GameKeys, PlaceOnTheCellOfThePlan) {
  Plan plan{.rows = 4,
            .columns = 4,
            .places = {},
            .row_separators = {Separator::rule, Separator::gap, Separator::rule},
            .column_separators = {Separator::rule, Separator::rule, Separator::rule}};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (row != column) {  // the diagonal left empty
        plan.places.push_back(PlanPlace{row, column});
      }
    }
  }
  const Variant variant{4, 4, 3, false};
  const Layout layout = layout_for(40, 80, plan);
  ASSERT_TRUE(layout.fits);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const int y = cell_top(layout, row);
      const int x = cell_left(layout, column) + 1;
      const int cell = cell_at(plan, PlanPlace{row, column});
      for (const Key& key : {game_key(Press{keys::kClick, y, x}, layout, variant, plan),
                             console_key(ConsoleRecord{.type = ConsoleRecord::Type::mouse,
                             .mouse_y = y,
                             .mouse_x = x,
                             .buttons = console::kLeftButton},
                                         layout, variant, plan)}) {
        SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
        if (cell == kNoCell) {
          EXPECT_TRUE(key.ignored);
          continue;
        }
        EXPECT_EQ(key.command, Command::place_at);
        EXPECT_EQ(key.cell, cell);
        EXPECT_EQ(key.row, row);
        EXPECT_EQ(key.column, column);
      }
    }
  }
  EXPECT_TRUE(game_key(Press{keys::kClick, layout.top, cell_left(layout, 1)}, layout, variant,
                       plan)
                  .ignored);  // the frame
  for (int digit = 0; digit < 9; ++digit) {
    const Key key = game_key(Press{static_cast<KeyCode>(U'1' + digit)}, layout_for(24, 80), kUsual);
    EXPECT_EQ(key.command, Command::place_at);
    EXPECT_EQ(key.cell, digit);
  }
}

struct CursorCase {
  const char* name;
  Variant variant;
  int lines;  // the window, which puts the layers side by side or one under another
  int columns;
  std::vector<int> from;  // layer, row, column, from 0
  KeyCode key;
  std::vector<int> to;
};

class CubeCursor : public testing::TestWithParam<CursorCase> {};

// A key read on a cube takes the cursor where the window shows the next cell that way: the
// arrows within a layer and across to the next at its edge, side by side or one under
// another; [ ] and PgUp/PgDn to the same cell of the layer before or after; a digit to a
// column of the same layer. At the cube's edge the cursor stays.
TEST_P(CubeCursor, MovesWithinALayerAndAcrossToTheNext) {
  const CursorCase& c = GetParam();
  const CubeGame game(c.variant);
  const Layout layout = layout_for(c.lines, c.columns, game.plan());
  ASSERT_TRUE(layout.fits);
  View view;
  cursor_to(view, game, game.cell(c.from));
  const Key key = game_key(Press{c.key}, layout, c.variant, game.plan());
  ASSERT_TRUE(key.known);
  ASSERT_TRUE(move_cursor(view, key, game, layout));
  EXPECT_EQ(game.coordinates(cursor_cell(view, game)), c.to);
}

const Variant kQubic{4, 4, 4, false, 4};

INSTANTIATE_TEST_SUITE_P(
    Keys, CubeCursor,
    testing::Values(
        CursorCase{"RightIntoTheNextLayer", kCube, 24, 80, {0, 1, 2}, keys::kRight, {1, 1, 0}},
        CursorCase{"LIntoTheNextLayer", kCube, 24, 80, {1, 2, 2}, U'l', {2, 2, 0}},
        CursorCase{"LeftIntoThePreviousLayer", kCube, 24, 80, {1, 1, 0}, keys::kLeft, {0, 1, 2}},
        CursorCase{"RightStaysAtTheLastLayer", kCube, 24, 80, {2, 1, 2}, keys::kRight, {2, 1, 2}},
        CursorCase{"DownStaysBesideTheLayers", kCube, 24, 80, {0, 2, 1}, keys::kDown, {0, 2, 1}},
        CursorCase{"UpWithinALayer", kCube, 24, 80, {2, 2, 0}, keys::kUp, {2, 1, 0}},
        CursorCase{"BracketToTheNextLayer", kCube, 24, 80, {0, 1, 1}, U']', {1, 1, 1}},
        CursorCase{"BracketToThePreviousLayer", kCube, 24, 80, {1, 0, 2}, U'[', {0, 0, 2}},
        CursorCase{"BracketStaysAtTheLast", kCube, 24, 80, {2, 1, 1}, U']', {2, 1, 1}},
        CursorCase{"PageDownToTheNextLayer", kCube, 24, 80, {0, 2, 2}, keys::kPageDown, {1, 2, 2}},
        CursorCase{"PageUpStaysAtTheFirst", kCube, 24, 80, {0, 2, 2}, keys::kPageUp, {0, 2, 2}},
        CursorCase{"DigitToAColumnOfTheLayer", kCube, 24, 80, {1, 0, 0}, U'3', {1, 0, 2}},
        CursorCase{"DownIntoTheLayerBelow", kCube, 40, 30, {0, 2, 1}, keys::kDown, {1, 0, 1}},
        CursorCase{"UpIntoTheLayerAbove", kCube, 40, 30, {2, 0, 0}, U'k', {1, 2, 0}},
        CursorCase{"RightStaysInAStackedLayer", kCube, 40, 30, {0, 1, 2}, keys::kRight, {0, 1, 2}},
        CursorCase{"DownStaysUnderTheLast", kCube, 40, 30, {2, 2, 1}, keys::kDown, {2, 2, 1}},
        CursorCase{"BracketWhenStacked", kCube, 40, 30, {1, 1, 1}, U'[', {0, 1, 1}},
        CursorCase{"QubicRightIntoTheNext", kQubic, 24, 80, {0, 3, 3}, keys::kRight, {1, 3, 0}},
        CursorCase{"QubicToTheLastLayer", kQubic, 24, 80, {2, 0, 1}, U']', {3, 0, 1}},
        CursorCase{"QubicDigit", kQubic, 24, 80, {2, 1, 0}, U'4', {2, 1, 3}},
        CursorCase{"QubicDownStacked", kQubic, 50, 40, {1, 3, 3}, keys::kDown, {2, 0, 3}}),
    [](const testing::TestParamInfo<CursorCase>& tested) { return tested.param.name; });

// On a flat board the layers' keys are keys like any unknown one, and its legends name none
// of them; on a cube the legend names them, and a digit does not place.
TEST(CubeKeys, AreTheCubesAlone) {
  for (const Variant& variant : {kUsual, kFive}) {
    const Layout layout = layout_for(24, 80, variant);
    for (const KeyCode key : {U'[', U']', keys::kPageUp, keys::kPageDown}) {
      const Key asked = game_key(Press{key}, layout, variant);
      EXPECT_FALSE(asked.known) << static_cast<unsigned>(key);
      EXPECT_EQ(asked.command, Command::none);
    }
    for (const int room : {200, 40, 0}) {
      EXPECT_EQ(game_legend(variant, true, room).find('['), std::string::npos);
    }
  }
  EXPECT_EQ(game_legend(kQubic, true, 200),
            "arrows/hjkl move  1-4 column  [/] layer  Enter/Space/click place  u undo  ? hint  q "
            "quit");
  EXPECT_EQ(game_legend(kCube, true, 78), "hjkl 1-3 [ ] Enter u ? q");
  const CubeGame game(kCube);
  const Key digit = game_key(Press{U'5'}, layout_for(24, 80, game.plan()), kCube, game.plan());
  EXPECT_EQ(digit.command, Command::to_column);
  EXPECT_EQ(digit.column, 4);
  const std::vector<std::string> help = help_key_lines();
  EXPECT_NE(std::ranges::find(help, "[ ] or PgUp PgDn       on a cube, move the cursor to"),
            help.end());
}

// A click on any layer's cell, read at either terminal, places there, side by side or
// stacked; a click in the gap between layers asks for nothing.
TEST(CubeKeys, AClickPlacesOnTheCellOfItsLayer) {
  for (const Variant& variant : {kCube, kQubic}) {
    const CubeGame game(variant);
    for (const auto& [lines, columns] : {std::pair{24, 80}, std::pair{50, 40}}) {
      const Layout layout = layout_for(lines, columns, game.plan());
      ASSERT_TRUE(layout.fits);
      for (int cell = 0; cell < game.cells(); ++cell) {
        const PlanPlace shown = layout.shown.places[static_cast<std::size_t>(cell)];
        const int y = cell_top(layout, shown.row);
        const int x = cell_left(layout, shown.column) + layout.cell_width - 1;
        SCOPED_TRACE(std::to_string(cell) + (layout.stacked ? " stacked" : " side by side"));
        for (const Key& key : {game_key(Press{keys::kClick, y, x}, layout, variant, game.plan()),
                               console_key(ConsoleRecord{.type = ConsoleRecord::Type::mouse,
                               .mouse_y = y,
                               .mouse_x = x,
                               .buttons = console::kLeftButton},
                                           layout, variant, game.plan())}) {
          EXPECT_EQ(key.command, Command::place_at);
          EXPECT_EQ(key.cell, cell);
          EXPECT_EQ((PlanPlace{key.row, key.column}),
                    game.plan().places[static_cast<std::size_t>(cell)]);
        }
      }
      // Right of the first layer's last column: its frame, then the gap.
      const int gap_y = cell_top(layout, 0);
      for (int x = 0; x <= kGapColumns && !layout.stacked; ++x) {
        const int gap_x = cell_left(layout, variant.columns - 1) + layout.cell_width + x;
        EXPECT_TRUE(
            game_key(Press{keys::kClick, gap_y, gap_x}, layout, variant, game.plan()).ignored);
      }
    }
  }
}

}  // namespace
}  // namespace ttt::screen
