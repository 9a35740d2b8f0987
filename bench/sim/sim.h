// The engine's command-line harness: evaluates given stops, or plays many paid games headless.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tarvos::sim {

// `eval`: reads lines of seven integers "s1 s2 s3 s4 s5 betperline linesplayed" and writes one JSON object
// per line. Returns the exit status: 0, or 2 at the first bad line (with a message on `err`).
int runeval(std::istream &in, std::ostream &out, std::ostream &err);

// `play --games N --seed S --machinepay M --lines L --bet B`: plays N paid games with their free-spin
// series and writes one JSON object of the totals. Returns the exit status: 0, or 2 for bad options.
int runplay(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

// The whole command line: the command word and its arguments.
int run(const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);

} // namespace tarvos::sim
