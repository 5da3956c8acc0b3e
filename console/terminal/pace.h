// The terminal display's pace, in one place: how often a frame is made, how
// many may be on their way to the terminal, how long an answer or the end
// is waited for, and how much input is read in one turn.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace con::pace {

// The VGA's pace: 70 frames a second (the blink's is the painter's).
inline constexpr auto frame_time = std::chrono::microseconds(1'000'000 / 70);

inline constexpr int sync_mode = 2026;
inline constexpr int answer_wait_ms = 100;

// Each frame ends with a question the terminal answers once it has read the
// frame (a status report): a new frame is made only while fewer than
// `frames_in_flight` are unanswered and the last one has left the program, so
// a slow link gets the state as it is when it can take more, never a queue of
// old frames. Two in flight keep a link with a long round trip busy.
inline constexpr std::string_view status_query = "\x1b[5n";
inline constexpr std::size_t frames_in_flight = 2;
// An answer that has not come 5 s after the slowest link served (500 bytes
// a second) would have carried the frame is taken as lost (a suspended
// program's shell read it, say): no frame waits for ever, and a terminal
// stalled that long gets one frame more.
inline constexpr auto answer_grace = std::chrono::seconds(5);
inline constexpr auto slowest_link_byte = std::chrono::milliseconds(2);
// The end waits this long at most for the answers owed and for the page
// printed at the end to go out.
inline constexpr auto finish_wait = std::chrono::seconds(10);
// Input is read in turns of at most this much, so that a flood of it cannot
// hold the frames back.
inline constexpr std::size_t input_turn = 64 * 1024;
// Keys typed past a full keyboard buffer beep, once a second at most: a
// paste does not ring for every key it loses.
inline constexpr auto overflow_beep_gap = std::chrono::seconds(1);

}  // namespace con::pace
