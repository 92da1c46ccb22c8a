#include "player/ObjectFactory.h"

#include "player/MovieClip.h"
#include "player/ShapeObject.h"

namespace player {

std::unique_ptr<DisplayObject> ObjectFactory::create(Movie& movie, const std::shared_ptr<Character>& c)
{
    switch (c->kind) {
    case Character::Kind::Shape:
        return std::make_unique<ShapeObject>(movie, static_cast<const ShapeCharacter&>(*c).shape);
    case Character::Kind::Sprite:
        return std::make_unique<MovieClip>(movie, &static_cast<const SpriteCharacter&>(*c).timeline);
    default:
        return nullptr;
    }
}

}  // namespace player
