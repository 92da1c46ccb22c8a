#include "publish/InstallerChoices.h"

#include "publish/CDecisionPage.h"
#include "publish/CSSWPage1.h"
#include "publish/CSSWPage2.h"
#include "publish/PathParts.h"

namespace publish {

std::string InstallerChoices::InstallerPath() const
{
    std::string path = location;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + fileName + ".exe";
}

InstallerChoices InstallerChoices::FromPages(
    const CDecisionPage& decision, const CSSWPage1& page1, const CSSWPage2& page2)
{
    InstallerChoices c;
    c.installType = decision.installType;
    c.fileName = LocalPath(page1.fileName);
    c.location = LocalPath(page1.location);
    c.splashFile = LocalPath(page1.splashFile);
    c.author = page2.author.toStdString();
    c.copyright = page2.copyright.toStdString();
    c.description = page2.description.toStdString();
    return c;
}

} // namespace publish
