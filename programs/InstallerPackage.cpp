#include "programs/InstallerPackage.h"

InstallerPackage::InstallerPackage(const publish::ByteSource& source)
    : source_(source)
    , contents_(publish::ReadSfxPackage(source))
{
    if (!contents_.ok) {
        error_ = contents_.error;
        return;
    }
    if (contents_.files.size() <= kSettingsIndex) {
        error_ = "the package holds no settings file";
        return;
    }
    std::vector<std::uint8_t> text;
    if (!ReadFile(kSettingsIndex, text, publish::kMaxSettingsLength)) {
        error_ = "the package's settings file is missing or too long";
        return;
    }
    settings_ = publish::ReadInstallSettings(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (!IsScreenSaver() && !IsDesktop())
        error_ = "the package is neither a screen saver nor an active desktop (InstallType \""
            + settings_.installType + "\")";
}

std::uint64_t InstallerPackage::HostLength() const
{
    return contents_.files.empty() ? contents_.tableOffset : contents_.files.front().offset;
}

int InstallerPackage::SplashIndex() const
{
    const int index = settings_.splashScreenIndex;
    if (index <= int(kSettingsIndex) || std::size_t(index) >= contents_.files.size())
        return -1;
    return index;
}

bool InstallerPackage::ReadFile(std::size_t index, std::vector<std::uint8_t>& out, std::uint64_t limit) const
{
    if (index >= contents_.files.size())
        return false;
    const publish::SfxPackedFile& file = contents_.files[index];
    if (file.size > limit)
        return false;
    out.resize(file.size);
    return file.size == 0 || source_.ReadAt(file.offset, out.data(), out.size());
}
