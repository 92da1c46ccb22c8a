#pragma once
// An instance of flash.geom.Matrix3D: sixteen single-precision numbers in
// columns (raw[4 * column + row]), as the player keeps them; the position is
// the last column. Points are columns: prepend(m) applies m first, append(m)
// after what the matrix did already.

#include "player/avm2/Avm2FlashKinds.h"

#include <array>

namespace player {

class Avm2Vm;

namespace avm2kind {
constexpr Avm2ObjectKind Matrix3D = at(24);
}

class Avm2Matrix3DObject : public Avm2Object {
public:
    Avm2Matrix3DObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, avm2kind::Matrix3D)
    {
        setIdentity();
    }

    using Raw = std::array<double, 16>;

    Raw get() const
    {
        Raw r;
        for (int i = 0; i < 16; ++i)
            r[i] = raw[i];
        return r;
    }
    void set(const Raw& r)
    {
        for (int i = 0; i < 16; ++i)
            raw[i] = static_cast<float>(r[i]);
    }
    void setIdentity()
    {
        raw.fill(0.0f);
        raw[0] = raw[5] = raw[10] = raw[15] = 1.0f;
    }

    /// `a` times `b`: b applies to a point first.
    static Raw multiply(const Raw& a, const Raw& b)
    {
        Raw r {};
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                double s = 0;
                for (int k = 0; k < 4; ++k)
                    s += a[4 * k + row] * b[4 * c + k];
                r[4 * c + row] = s;
            }
        return r;
    }

    std::array<float, 16> raw {};

    size_t cellBytes() const override { return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object); }
};

}  // namespace player
