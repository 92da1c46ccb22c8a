#include "player/render/DrawList.h"

#include "player/render/LayerParams.h"

namespace player {

bool DrawItem::drawsAs(const DrawItem& o) const
{
    if (kind != o.kind)
        return false;
    switch (kind) {
    case Fill:
        // Pictures are compared by identity: a changed bitmap is always a new picture.
        return matrix == o.matrix && cx == o.cx && hasColor == o.hasColor && (!hasColor || color == o.color)
            && stageScale == o.stageScale && bitmap == o.bitmap;
    case MaskBegin:
        return window == o.window && softMask == o.softMask;
    case LayerBegin:
        return layer == o.layer || (layer && o.layer && *layer == *o.layer);
    case MaskEnd:
    case MaskPop:
    case LayerEnd:
        return true;
    }
    return false;
}

}  // namespace player
