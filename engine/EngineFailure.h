#pragma once

// A conversion step that cannot go on raises its failure code (0 to 14);
// Convert catches it at its boundary and turns it into its result. Never
// leaves the engine.
struct EngineFailure {
    int code;
};

// Convert's result for a failure code: 0 gives -1, n gives n + 1.
inline int ResultForFailure(int code)
{
    return code == 0 ? -1 : code + 1;
}

[[noreturn]] inline void Fail(int code)
{
    throw EngineFailure{code};
}
