#pragma once
// A file copy request in the shell's form: a source list and a target list,
// each a run of NUL-terminated paths closed by one more NUL.

#include <cstdint>
#include <string>
#include <vector>

namespace publish {

/// Operation flags kept with the request (values as the shell defines them).
inline constexpr std::uint16_t FOF_SILENT = 0x0004;
inline constexpr std::uint16_t FOF_NOCONFIRMATION = 0x0010;
inline constexpr std::uint16_t FOF_FILESONLY = 0x0080;
/// The shell's copy function.
inline constexpr unsigned FO_COPY = 2;

class CFileOperation {
public:
    void AddSource(const std::string& path) { Append(sources_, sourcesUsed_, path); }
    void AddTarget(const std::string& path) { Append(targets_, targetsUsed_, path); }
    void SetFlags(std::uint16_t flags) { flags_ = flags; }
    std::uint16_t Flags() const { return flags_; }

    /// Copies each source to the target in the same position (or, with one
    /// target that is a folder, every source into that folder), replacing what
    /// is there without asking. The replacement is atomic: the target is either
    /// the old file or the whole copy. Returns 0 on success, else the system's
    /// error number of the first failure.
    int Copy();

    /// The lists as the shell reads them; for inspection.
    const std::vector<char>& SourceList() const { return sources_; }
    const std::vector<char>& TargetList() const { return targets_; }

    bool Aborted() const { return aborted_; }

private:
    static void Append(std::vector<char>& list, std::size_t& used, const std::string& path);
    static std::vector<std::string> Split(const std::vector<char>& list);

    std::vector<char> sources_;
    std::vector<char> targets_;
    std::size_t sourcesUsed_ = 0; // bytes before the closing NUL
    std::size_t targetsUsed_ = 0;
    std::uint16_t flags_ = 0;
    unsigned function_ = 0;
    bool aborted_ = false;
};

/// Copies the file `source` over `target` through a temporary file beside
/// the target and a rename. Returns 0 or the system's error number.
int ReplaceCopyFile(const std::string& source, const std::string& target);

} // namespace publish
