// The program's own lines to its user: each is "ren: ", its text and a line
// end, on standard error. The modules hand back reasons; the lines are
// written here alone.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string_view>

// Writes one line made of the pieces given, in order, after "ren: ".
void report(std::FILE* to, std::initializer_list<std::string_view> pieces);

// True once any line has been written here.
bool anything_reported();
