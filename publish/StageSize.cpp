#include "publish/StageSize.h"

#include "player/swf/HeaderReader.h"
#include "viewer/SwfHeader.h"

namespace publish {

StageSize StageSize::Of(const std::string& moviePath)
{
    SwfHeader header;
    if (header.Read(moviePath))
        return { header.width, header.height };
    // Most movies are compressed: their stage lies past the first bytes of
    // the packed body, which the uncompressed reader does not unpack.
    player::HeaderFacts facts;
    if (player::ReadHeaderFactsFromFile(moviePath, facts))
        return { facts.width, facts.height };
    return { header.width, header.height };
}

} // namespace publish
