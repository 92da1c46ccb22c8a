#pragma once
// One conformance case: its description (test.toml), how to run it through the
// player, and how its trace and pictures compare with what is expected.

#include "tools/PngFile.h"
#include "tools/TomlLite.h"

#include <optional>
#include <string>
#include <utility>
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

/// A font file a case brings for a device font family.
struct CaseFont {
    std::string family;
    std::string path;
    bool bold = false;
    bool italic = false;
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
    /// The suite's default font file (found beside the case folders), empty when absent.
    std::string defaultFontFile;
    /// Font files of the case's [fonts.*] tables.
    std::vector<CaseFont> fonts;
    /// [default_fonts]: the family "_sans", "_serif" or "_typewriter" stands for.
    std::vector<std::pair<std::string, std::string>> genericFonts;
    int viewportWidth = 0, viewportHeight = 0;
    /// Wall time one run of the movie's scripts may take (max_execution_duration).
    double maxSeconds = 15;
    std::vector<ImageComparison> images;
    std::optional<double> epsilon, maxRelative;
    std::vector<std::string> numberPatterns;
    std::string skipReason;  // non-empty: the runner skips the case
    bool ignoreTrace = false;  // compare pictures only
    /// Non-empty: each rendered picture is also written there, named after the
    /// case folder and the comparison ("visual_filters_bevel.output.png").
    std::string saveImagesTo;

    /// Runs the movie and compares; `maxFrames` > 0 caps the frames run.
    CaseResult run(int maxFrames = 0) const;

    /// Compares trace lines; returns an empty text when they match, else the first difference.
    std::string compareTrace(const std::vector<std::string>& actual, const std::vector<std::string>& expected) const;
    /// Number of channel values differing by more than `tolerance`.
    static long outliers(const Image& a, const Image& b, int tolerance);

private:
    void readFonts(const TomlLite& t);
};

}  // namespace tools
