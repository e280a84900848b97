// The parts of the Windows interpreter layer that its own tests call.
#pragma once

#include <string>

// Returns the program that COMSPEC names, when it names a file by an
// absolute path (X:\... or X:/..., or \\server\...); otherwise cmd.exe in the
// system folder. A drive-relative Z:cmd.exe is no absolute path: it is found
// in the current folder of drive Z.
std::string interpreter_path();

// Returns the system's words for an error about a program, on one line, with
// the program's path where they name it ("%1").
std::string message_for(unsigned long error, const std::string& program);
