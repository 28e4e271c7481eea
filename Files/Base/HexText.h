// Hexadecimal digits of the stream hex text (upper case when written, either case when read).
#pragma once

char Hex_Digit(int n);
bool Hex_IsDigit(char c);
// The value of a hex digit of any case.
int Hex_Value(char c);
