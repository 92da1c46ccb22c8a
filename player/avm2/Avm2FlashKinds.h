#pragma once
// Object kinds of the flash.* classes (events, dispatchers, display objects,
// geometry ...), numbered far above Avm2ObjectKind::Native so that they never
// meet the kinds of other native classes. A kind check comes before every
// downcast of a script object to its C++ type.

#include "player/avm2/Avm2Object.h"

namespace player {

namespace avm2kind {

constexpr Avm2ObjectKind at(int n) { return static_cast<Avm2ObjectKind>(160 + n); }

constexpr Avm2ObjectKind Event = at(0);
/// An EventDispatcher that is no display object (Timer, Sound, Loader's info ...).
constexpr Avm2ObjectKind Dispatcher = at(1);
/// A display object (and the stage).
constexpr Avm2ObjectKind Display = at(2);
constexpr Avm2ObjectKind Graphics = at(3);
constexpr Avm2ObjectKind BitmapData = at(4);
constexpr Avm2ObjectKind Native = at(5);  // other flash.* objects with C++ state

inline bool isDispatcher(const Avm2Object* o) { return o && (o->kind() == Dispatcher || o->kind() == Display); }

}  // namespace avm2kind

}  // namespace player
