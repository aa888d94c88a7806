// The characters' meanings on the full screen.
#include "screen_command.hpp"

#include <array>
#include <utility>

#include "board.hpp"

namespace ttt::screen {

Key character_command(wint_t key, const Variant& variant) {
  constexpr std::array<std::pair<wint_t, Command>, 10> kCharacters{{{L'k', Command::up},
                                                                    {L'j', Command::down},
                                                                    {L'h', Command::left},
                                                                    {L'l', Command::right},
                                                                    {L'\r', Command::place_here},
                                                                    {L'\n', Command::place_here},
                                                                    {L' ', Command::place_here},
                                                                    {L'u', Command::undo},
                                                                    {L'?', Command::hint},
                                                                    {L'q', Command::quit}}};
  if (key == kEscape) {
    return Key{.ignored = true};
  }
  if (key >= L'1' && key <= L'9') {
    const int index = static_cast<int>(key - L'1');
    if (digits_place(variant)) {
      return Key{Command::place_at, index / kSize, index % kSize};
    }
    return Key{.command = Command::to_column, .column = index};
  }
  for (const auto& [character, command] : kCharacters) {
    if (key == character) {
      return Key{command};
    }
  }
  return Key{.known = false};
}

bool digits_place(const Variant& variant) {
  return variant.rows == kSize && variant.columns == kSize;
}

}  // namespace ttt::screen
