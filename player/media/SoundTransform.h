#pragma once
// How a sound's channels reach the speakers: a volume and the four
// channel-mixing levels of a sound transform (left to left, left to right,
// right to left, right to right), each 1.0 for 100 %.

namespace player {

struct SoundTransform {
    float volume = 1.0f;
    float ll = 1.0f, lr = 0.0f, rl = 0.0f, rr = 1.0f;
    /// The percentages a script last set (volume, ll, lr, rl, rr), kept exactly
    /// because scripts read back 32-bit values the mixer cannot use.
    double scripted[5] = {100, 100, 0, 0, 100};
    bool hasScripted = false;

    /// Both applied one after the other (an owner's transform under the movie's).
    SoundTransform operator*(const SoundTransform& o) const
    {
        SoundTransform t;
        t.volume = volume * o.volume;
        // Channel matrices compose: out = this · (o · in).
        t.ll = ll * o.ll + rl * o.lr;
        t.lr = lr * o.ll + rr * o.lr;
        t.rl = ll * o.rl + rl * o.rr;
        t.rr = lr * o.rl + rr * o.rr;
        return t;
    }
    /// Pan -100 (left only) .. 100 (right only), as the Sound object sets it.
    void setPan(float pan)
    {
        ll = pan > 0 ? 1.0f - pan / 100.0f : 1.0f;
        rr = pan < 0 ? 1.0f + pan / 100.0f : 1.0f;
        lr = rl = 0.0f;
    }
    float pan() const { return ll < 1.0f ? (1.0f - ll) * 100.0f : rr < 1.0f ? (rr - 1.0f) * 100.0f : 0.0f; }
};

}  // namespace player
