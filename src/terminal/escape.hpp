// Text that someone typed, made safe to echo in an error message on one line.
#pragma once

#include <string>
#include <string_view>

namespace ttt {

// `text` as an error message can show it on one line: each control character, and each
// byte that is not part of a well-formed UTF-8 character or that encodes a C1 control, is
// written as an escape (\n, \t, \r, \e or \xHH), and so is each character that shows
// nothing yet reorders or hides text, the bidirectional controls and the zero-width
// characters (\u202e), so that nothing typed can break the line, rearrange it on screen or
// send the terminal a sequence.
std::string shown(std::string_view text);

}  // namespace ttt
