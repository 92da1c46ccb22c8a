#include "publish/ProcessStarter.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace publish {

ProcessStarter DetachedProcessStarter()
{
    return [](const std::string& program, const std::vector<std::string>& arguments) {
        QStringList args;
        for (const std::string& a : arguments)
            args << QFile::decodeName(QByteArray::fromStdString(a));
        QProcess process;
        process.setProgram(QFile::decodeName(QByteArray::fromStdString(program)));
        process.setArguments(args);
        process.setStandardInputFile(QProcess::nullDevice());
        return process.startDetached();
    };
}

} // namespace publish
