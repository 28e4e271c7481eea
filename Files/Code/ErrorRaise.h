// The printf-style run-time errors raised by built-ins, argument readers, compiled code and the interpreter. In
// normal play they end the process after the report; a chained game ends the game instead, and while errors are
// suppressed they only set the error flag and return.
#pragma once

struct SVMFrame;

constexpr int VM_ERROR_MESSAGE_SIZE = 1024;
constexpr int VM_ERROR_EXIT_STATUS = 1;
constexpr int VM_ERROR_FRAME_EXIT_STATUS = 255;

void VM_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An error raised by an interpreter instruction for its own frame; while errors are suppressed the frame stops.
void VM_ErrorWithFrame(SVMFrame* frame, const char* format, ...) __attribute__((format(printf, 2, 3)));
