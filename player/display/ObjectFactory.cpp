#include "player/display/ObjectFactory.h"

#include "player/display/BitmapCharacter.h"
#include "player/display/BitmapDisplayObject.h"
#include "player/display/ButtonObject.h"
#include "player/display/EditTextObject.h"
#include "player/display/MorphObject.h"
#include "player/display/MovieClip.h"
#include "player/display/ShapeObject.h"
#include "player/display/TextObject.h"
#include "player/display/VideoObject.h"

namespace player {

std::unique_ptr<DisplayObject> ObjectFactory::create(Movie& movie, const std::shared_ptr<Character>& c)
{
    std::unique_ptr<DisplayObject> obj;
    switch (c->kind) {
    case Character::Kind::Shape:
        obj = std::make_unique<ShapeObject>(movie, static_cast<const ShapeCharacter&>(*c).shape);
        break;
    case Character::Kind::Sprite: {
        auto clip = std::make_unique<MovieClip>(movie, &static_cast<const SpriteCharacter&>(*c).timeline);
        clip->setHomeDefinition(c->home);
        obj = std::move(clip);
        break;
    }
    case Character::Kind::Morph:
        obj = std::make_unique<MorphObject>(movie, std::static_pointer_cast<const MorphCharacter>(c));
        break;
    case Character::Kind::Text:
        obj = std::make_unique<TextObject>(movie, std::static_pointer_cast<const TextCharacter>(c));
        break;
    case Character::Kind::EditText:
        obj = std::make_unique<EditTextObject>(movie, std::static_pointer_cast<const EditTextCharacter>(c));
        break;
    case Character::Kind::Video:
        obj = std::make_unique<VideoObject>(movie, std::static_pointer_cast<const VideoCharacter>(c));
        break;
    case Character::Kind::Bitmap: {
        // A bitmap placed on a timeline by itself shows one picture pixel per stage pixel.
        auto surface = std::make_shared<BitmapSurface>();
        const Bitmap* b = static_cast<const BitmapCharacter&>(*c).bitmap();
        if (b && b->valid()) {
            surface->w = b->width;
            surface->h = b->height;
            surface->transparent = !b->opaque;
            surface->pixels.resize(static_cast<size_t>(b->width) * b->height);
            for (size_t i = 0; i < surface->pixels.size(); ++i) {
                const uint8_t* p = &b->pixels[i * 4];
                surface->pixels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            }
        }
        obj = std::make_unique<BitmapDisplayObject>(movie, std::move(surface), false);
        break;
    }
    case Character::Kind::Button:
        obj = std::make_unique<ButtonObject>(movie, std::static_pointer_cast<const ButtonCharacter>(c));
        break;
    default:
        break;
    }
    return obj;
}

}  // namespace player
