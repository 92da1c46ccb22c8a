#include "publish/InstallParams.h"

namespace publish {

std::string EncodeDescription(const std::string& description)
{
    std::string out;
    out.reserve(description.size());
    for (std::size_t i = 0; i < description.size(); ++i) {
        const char c = description[i];
        if (c == '\r' || c == '\n') {
            out += "\\R";
            if (c == '\r' && i + 1 < description.size() && description[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

bool WriteInstallParams(CIniFile& ini, const InstallParams& params)
{
    bool ok = ini.Write(params.installType, "InstallType", kInstallParamsSection) != 0;
    ok = ini.Write(params.name, "Name", kInstallParamsSection) != 0 && ok;
    ok = ini.Write(params.author, "Author", kInstallParamsSection) != 0 && ok;
    ok = ini.Write(params.copyright, "Copyright", kInstallParamsSection) != 0 && ok;
    ok = ini.Write(EncodeDescription(params.description), "Description", kInstallParamsSection) != 0 && ok;
    ok = ini.Write(params.splashScreenIndex, "SplashScreenIndex", kInstallParamsSection) != 0 && ok;
    return ok;
}

} // namespace publish
