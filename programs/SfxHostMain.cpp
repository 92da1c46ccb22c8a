// The installer host: a copy of this program followed by packed files, their
// table, the count and the end marker "!TOKA_SFX!". It reads the table from
// the end of its own file, lists the packed files and extracts them.
//
//   kelvane-sfx [--list]          list the packed files
//   kelvane-sfx --extract FOLDER  write them into FOLDER

#include "publish/FileByteSource.h"
#include "publish/SfxExtractor.h"
#include "publish/SfxPackageReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: kelvane-sfx [--list | --extract FOLDER]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (argc == 3 && std::strcmp(argv[1], "--extract") == 0 && argv[2][0] != '\0')
        folder = argv[2];
    else if (!(argc == 1 || (argc == 2 && std::strcmp(argv[1], "--list") == 0)))
        return Usage();

    publish::FileByteSource self;
    std::string error;
    if (!self.Open("/proc/self/exe", &error)) {
        std::fprintf(stderr, "kelvane-sfx: cannot read its own file: %s\n", error.c_str());
        return 1;
    }
    const publish::SfxPackageContents package = publish::ReadSfxPackage(self);
    if (!package.ok) {
        std::fprintf(stderr, "kelvane-sfx: %s\n", package.error.c_str());
        return 1;
    }

    if (folder.empty()) {
        std::printf("%zu packed files\n", package.files.size());
        for (const publish::SfxPackedFile& file : package.files)
            std::printf("%10u %10u %s\n", file.offset, file.size, file.name.c_str());
        return 0;
    }

    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "kelvane-sfx: cannot create the folder \"%s\": %s\n", folder.c_str(),
            std::strerror(errno));
        return 1;
    }
    if (!publish::ExtractSfxFiles(self, package.files, folder, &error)) {
        std::fprintf(stderr, "kelvane-sfx: %s\n", error.c_str());
        return 1;
    }
    for (const publish::SfxPackedFile& file : package.files)
        std::printf("%s\n", file.name.c_str());
    return 0;
}
