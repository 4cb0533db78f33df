#pragma once
// The two markers around one conversion in its log file. The start marker is
// the log's first line: the lines that follow begin on lines of their own.
// The finish marker is the last text, written without a line break. The
// worker writes both; the conversion service closes the log of a worker that
// ended without its final report with the second.
constexpr char kLogStartMarker[] = "==================Converting Start";
constexpr char kLogFinishMarker[] = "==================Converting Finished! ";

// The last line of the log of a conversion that the window program's end
// stopped (its worker was told to quit): no finish marker follows, as after
// a stop.
constexpr char kLogStoppedAtClose[] = "Conversion stopped: the program was closed.";
