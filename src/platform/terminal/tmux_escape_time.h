#pragma once
// tmux's escape-time: how long tmux holds an Esc back, waiting for the rest
// of an escape sequence. Esc and then a letter typed within that time reach
// the program as one sequence, Alt and the letter (Esc then C clears the
// field instead of going back one field and typing C). With tmux's default
// of 500 ms that is easily done; the program says so once, at its end.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace lw::platform {

// Above this an Esc followed by a key is easily taken for Alt and the key.
inline constexpr int kLongestGoodEscapeTimeMs = 50;

// The number tmux writes for `show -sv escape-time` ("500\n"), or nothing
// for any other output.
std::optional<int> ParseEscapeTime(std::string_view output);

// What to tell the user about an escape-time of `milliseconds`: nothing
// when it is short enough.
std::optional<std::string> EscapeTimeAdvice(int milliseconds);

// When the program runs inside tmux ($TMUX is set), asks tmux for its
// escape-time (`tmux show -sv escape-time`, run without a shell) and gives
// the advice for it. Nothing outside tmux, when tmux does not answer within
// `wait`, or when the time is short enough.
std::optional<std::string> TmuxEscapeTimeAdvice(
    std::chrono::milliseconds wait = std::chrono::milliseconds(500));

// What to tell the user inside screen ($STY is set): screen holds an Esc
// back for its maptimeout (300 ms unless set), which cannot be asked for.
std::string ScreenMapTimeoutAdvice();

// The advice for the key delay of the terminal multiplexer the program runs
// in: screen's maptimeout inside screen, else tmux's escape-time (above).
std::optional<std::string> EscapeDelayAdvice();

}  // namespace lw::platform
