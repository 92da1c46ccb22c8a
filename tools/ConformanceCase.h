#pragma once
// One conformance case: its description (test.toml), how to run it through the
// player, and how its trace and pictures compare with what is expected.

#include "tools/PngFile.h"
#include "tools/TomlLite.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

struct ImageCheck {
    int tolerance = 0;
    long maxOutliers = 0;
};

struct ImageComparison {
    std::string name;
    std::optional<int> trigger;  // frame number (1-based); none = after the last frame
    std::vector<ImageCheck> checks;
    bool knownFailure = false;
};

struct CaseResult {
    enum Status { Passed, Failed, Skipped, Crashed, TimedOut };
    Status status = Failed;
    std::string detail;
};

class ConformanceCase {
public:
    /// Reads `folder`/test.toml; false when there is none.
    bool read(const std::string& folder);

    std::string folder;
    int frames = 1;
    bool knownFailure = false;
    bool logFetch = false;  // requests of the movie go into the trace
    std::string outputPath = "output.txt";
    std::string quality = "high";
    /// Device text of the case was recorded with the suite's one default font
    /// (Noto Sans) standing in for every device font name.
    bool defaultFont = false;
    int viewportWidth = 0, viewportHeight = 0;
    /// Wall time one run of the movie's scripts may take (max_execution_duration).
    double maxSeconds = 15;
    std::vector<ImageComparison> images;
    std::optional<double> epsilon, maxRelative;
    std::vector<std::string> numberPatterns;
    std::string skipReason;  // non-empty: the runner skips the case
    bool ignoreTrace = false;  // compare pictures only

    /// Why a movie needs what the player leaves out for now (empty: nothing of it).
    static std::string outOfScope(const std::string& swfPath);
    /// Runs the movie and compares; `maxFrames` > 0 caps the frames run.
    CaseResult run(int maxFrames = 0) const;

    /// Compares trace lines; returns an empty text when they match, else the first difference.
    std::string compareTrace(const std::vector<std::string>& actual, const std::vector<std::string>& expected) const;
    /// Number of channel values differing by more than `tolerance`.
    static long outliers(const Image& a, const Image& b, int tolerance);
};

}  // namespace tools
