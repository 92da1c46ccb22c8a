#pragma once
// The package behind the installer host: its file table and its settings, as
// read from the end of the host's own file. Everything is checked on the way
// in; a package that fails a check is refused with a message.

#include "publish/ByteSource.h"
#include "publish/InstallParamsReader.h"
#include "publish/SfxPackageReader.h"

#include <cstdint>
#include <string>
#include <vector>

class InstallerPackage {
public:
    /// Position of the movie and of the settings file in every package.
    static constexpr std::size_t kMovieIndex = 0;
    static constexpr std::size_t kSettingsIndex = 1;

    /// Reads the table and the settings of `source`, which must outlive this.
    explicit InstallerPackage(const publish::ByteSource& source);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    const publish::ByteSource& source() const { return source_; }
    const std::vector<publish::SfxPackedFile>& files() const { return contents_.files; }
    const publish::InstallSettings& settings() const { return settings_; }

    bool IsScreenSaver() const { return settings_.installType == "SS"; }
    bool IsDesktop() const { return settings_.installType == "DT"; }

    /// Bytes of the host program in front of the packed files.
    std::uint64_t HostLength() const;

    /// The position of the splash picture, or -1 when the settings name none
    /// or name the movie, the settings file or a file that is not there.
    int SplashIndex() const;

    /// Reads packed file `index` whole when it holds at most `limit` bytes.
    bool ReadFile(std::size_t index, std::vector<std::uint8_t>& out, std::uint64_t limit) const;

private:
    const publish::ByteSource& source_;
    publish::SfxPackageContents contents_;
    publish::InstallSettings settings_;
    std::string error_;
};
