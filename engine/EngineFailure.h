#pragma once
#include <string>

// A conversion step that cannot go on raises its failure code (0 to 14);
// Convert catches it at its boundary and turns it into its result. Never
// leaves the engine. The reason, when the step knows it, is the plain
// sentence the conversion's log ends with (see FailureReason.h); without
// one the code's own sentence is used. A failure that keeps its output
// (written out properly before the step gave up) says so.
struct EngineFailure {
    int code;
    std::string reason;
    bool keepsOutput = false;
};

// Convert's result for a failure code: 0 gives -1, n gives n + 1.
inline int ResultForFailure(int code)
{
    return code == 0 ? -1 : code + 1;
}

[[noreturn]] inline void Fail(int code)
{
    throw EngineFailure{code, {}};
}

[[noreturn]] inline void Fail(int code, std::string reason)
{
    throw EngineFailure{code, std::move(reason)};
}
