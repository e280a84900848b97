// The command line: ren takes no arguments, but answers --help and --version
// (and /? on Windows), and refuses anything else before it reads or touches
// anything.
#pragma once

#include <string>

enum class Request {
    rename,  // no arguments: the run
    help,    // --help, -h, and /? where Windows conventions hold
    version, // --version
    refused, // anything else
};

struct Arguments {
    Request request = Request::rename;
    std::string refused; // the first argument that was refused
};

// Returns what the arguments ask for; windows says whether /? is help.
Arguments read_arguments(int argc, const char* const* argv, bool windows);

// Returns the usage that --help prints, ending with a line end.
std::string usage_text();

// Returns what --version prints: "ren VERSION" and the license line.
std::string version_text(const char* version);

// Returns the reason an argument was refused, for a line of its own.
std::string why_refused(const std::string& argument);

// The line that follows a refusal.
inline constexpr const char* try_help = "Try 'ren --help' for more information.";
