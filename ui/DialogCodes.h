#pragma once

// What the program's own dialogs answer, as the callers test it.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
