// A game written by the data-file writer for runs of the real program: one room of the given speed and one object
// whose key-press event for 'Q' ends the game in bytecode run by the interpreter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game file's bytes; empty with the assembler's message in *error when the code does not assemble.
std::vector<uint8_t> QuitOnKeyGame(int roomSpeed, std::string* error);
