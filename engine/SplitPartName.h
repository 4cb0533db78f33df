#pragma once
#include <string>
#include <vector>

// The name of the next part of a split output: the path with "--" and the
// first number from 1 whose file does not exist, before the extension. A
// name that already carries "--N" gives the same series; a path without an
// extension gets "--N" at its end.
std::string MakeSplitPartName(const std::string& outputPath);

// The parts of the series MakeSplitPartName names for the path that exist
// now (any number after the "--"), in no particular order.
std::vector<std::string> ExistingSplitParts(const std::string& outputPath);
