/*
 * Runs the simulation harness on the arguments after the program name.
 */
#include <iostream>
#include <string>
#include <vector>

#include "sim.h"

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tarvos::sim::run(args, std::cin, std::cout, std::cerr);
}
