// Actions on the timeline and the movie: playheads, tellTarget, getURL, frame
// calls, duplicating and removing clips, dragging, trace and the clock.
#include "player/avm1/Avm1Action.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1Interpreter.h"

#include <algorithm>
#include <cmath>

namespace player {

using avm1::u16;
using avm1::isClipKind;

Avm1Interpreter::Exit Avm1Interpreter::timelineAction(Avm1Action& act)
{
    Avm1Frame& f = act.frame;
    const uint8_t* base = act.frame.code->bytes.data();
    const uint8_t* d = act.data;
    const size_t len = act.length;
    size_t& next = act.next;
    const size_t end = act.end;
    switch (act.op) {
    case 0x04:  // NextFrame
        if (Avm1Object* t = actionTarget(f))
            host_->gotoFrame(t, Avm1ClipObject::currentFrameOf(t) + 1, false);
        break;
    case 0x05:  // PreviousFrame
        if (Avm1Object* t = actionTarget(f))
            host_->gotoFrame(t, std::max(0, Avm1ClipObject::currentFrameOf(t) - 1), false);
        break;
    case 0x06:  // Play
        if (Avm1Object* t = actionTarget(f))
            host_->play(t);
        break;
    case 0x07:  // Stop
        if (Avm1Object* t = actionTarget(f))
            host_->stop(t);
        break;
    case 0x08:  // ToggleQuality
        host_->toggleQuality();
        break;
    case 0x09:  // StopSounds
        host_->stopSounds();
        break;
    case 0x81:  // GotoFrame
        // Unlike the stack form, a frame past the end only stops the clip.
        if (len >= 2)
            if (Avm1Object* t = actionTarget(f)) {
                if (u16(d) < Avm1ClipObject::totalFramesOf(t))
                    host_->gotoFrame(t, u16(d), false);
                else
                    host_->stop(t);
            }
        break;
    case 0x83: {  // GetURL
        const uint8_t* p = d;
        std::string url = act.text(p);
        std::string win = act.text(p);
        host_->getUrl(actionTarget(f), url, win, 0);
        break;
    }
    case 0x8A: {  // WaitForFrame
        if (len < 3)
            break;
        Avm1Object* t = actionTarget(f);
        int frame = u16(d);
        int skip = d[2];
        bool loaded = frameLoaded(t, frame);
        if (!loaded) {
            for (int i = 0; i < skip && next < end; ++i) {
                uint8_t o2 = base[next];
                next += o2 >= 0x80 && next + 3 <= end ? 3 + u16(base + next + 1) : 1;
            }
        }
        break;
    }
    case 0x8B: {  // SetTarget
        const uint8_t* p = d;
        std::string path = act.text(p);
        if (path.empty()) {
            f.target = nullptr;
            f.targetInvalid = false;
        } else {
            Avm1Object* t = resolveTarget(f.baseClip, path);
            f.target = t && isClipKind(t) ? t : nullptr;
            f.targetInvalid = false;
            if (!f.target)
                tellMissingTarget(f);
        }
        break;
    }
    case 0x8C: {  // GoToLabel
        const uint8_t* p = d;
        std::string label = act.text(p);
        if (Avm1Object* t = actionTarget(f))
            host_->gotoLabel(t, label, false);
        break;
    }
    case 0x9E: {  // Call (runs a frame's actions)
        Avm1Value frame = act.pop();
        Avm1Object* t = actionTarget(f);
        std::string s = toString(frame);
        std::string tgt, var;
        if (splitPath(s, tgt, var)) {
            t = resolvePathFrom(f, tgt);
            s = var;
        }
        if (t) {
            int fr = -1;
            double n = avm1::stringToNumber(s, 5);
            if (!std::isnan(n)) {
                // The number is taken as a 32-bit frame number (wrapping
                // around); frames past the largest there can be are none.
                const uint32_t u = std::isfinite(n) ? avm1::toUint32(n) : 0;
                fr = u >= 1 && u < 65536 ? static_cast<int>(u) - 1 : -1;
            }
            else
                fr = host_->frameOfLabel(t, s);
            if (fr >= 0)
                host_->callFrame(t, fr);
        }
        // Code whose clip has left the stage ends at a frame call too.
        if (baseClipGone(f)) {
            f.returnValue = Avm1Value();
            return Exit::Return;
        }
        break;
    }
    case 0x9A: {  // GetURL2
        uint8_t flags = len ? d[0] : 0;
        std::string win = toString(act.pop());
        std::string url = toString(act.pop());
        int method = flags & 3;
        if (flags & 0x40) {
            // Load into a target clip (loadMovie / loadVariables).
            host_->getUrl(resolvePathFrom(f, win), url, win, method | ((flags & 0x80) ? 0x100 : 0x200));
        } else {
            host_->getUrl(actionTarget(f), url, win, method | ((flags & 0x80) ? 0x100 : 0));
        }
        break;
    }
    case 0x9F: {  // GotoFrame2
        uint8_t flags = len ? d[0] : 0;
        int bias = (flags & 2) && len >= 3 ? u16(d + 1) : 0;
        bool playAfter = flags & 1;
        Avm1Value fv = act.pop();
        Avm1Object* t = actionTarget(f);
        // A whole number is a frame number (wrapping as a 32-bit integer; 0 and
        // below go nowhere); anything else is read as text: "path:frame", a
        // frame number written out, or a label.
        if (fv.isNumber() && t) {
            double n = fv.asNumber();
            if (!std::isnan(n) && n == std::trunc(n)) {
                int32_t fr = static_cast<int32_t>(avm1::toUint32(n));
                if (fr > 0)
                    host_->gotoFrame(t, fr - 1 + bias, playAfter);
                break;
            }
        }
        std::string frameText = toString(fv);
        std::string tgt, var;
        if (splitPath(frameText, tgt, var)) {
            t = resolvePathFrom(f, tgt);
            frameText = var;
        }
        if (!t)
            break;
        double n = avm1::stringToNumber(frameText, 5);
        if (!std::isnan(n) && n == std::trunc(n)) {
            int32_t fr = static_cast<int32_t>(avm1::toUint32(n));
            if (fr > 0)
                host_->gotoFrame(t, fr - 1 + bias, playAfter);
        } else {
            int fr = host_->frameOfLabel(t, frameText);
            if (fr >= 0)
                host_->gotoFrame(t, fr + bias, playAfter);
        }
        break;
    }
    case 0x20: {  // SetTarget2
        Avm1Value v = act.pop();
        Avm1Object* t = nullptr;
        if (Avm1Object* o = v.asObject(); o && isClipKind(o)) {
            // A clip is told by its path: of two clips with one name the first wins.
            t = o->kind() == Avm1Kind::Clip ? resolveTarget(f.baseClip, targetPath(o, false)) : nullptr;
            if (!t)
                t = o;
        } else {
            std::string path = toString(v);
            if (path.empty()) {
                f.target = nullptr;
                f.targetInvalid = false;
                break;
            }
            t = resolveTarget(f.baseClip, path);
        }
        f.target = t && isClipKind(t) ? t : nullptr;
        f.targetInvalid = false;
        if (!f.target)
            tellMissingTarget(f);
        break;
    }
    case 0x24: {  // CloneSprite
        double depth = toNumber(act.pop());
        std::string name = toString(act.pop());
        Avm1Value src = act.pop();
        Avm1Object* s = src.asObject();
        if (!s || !isClipKind(s))
            s = resolvePathFrom(f, toString(src));
        // The action's depth counts from the bottom of the script depths
        // (duplicateMovieClip() adds 16384 to the depth it is given).
        if (s && isClipKind(s) && depth >= -2147483648.0 && depth <= 2147483647.0)
            host_->duplicateClip(s, name, static_cast<int>(depth - 16384));
        break;
    }
    case 0x25: {  // RemoveSprite
        Avm1Value src = act.pop();
        Avm1Object* s = src.asObject();
        if (!s || !isClipKind(s))
            s = resolvePathFrom(f, toString(src));
        if (s && isClipKind(s))
            host_->removeClip(s);
        break;
    }
    case 0x27: {  // StartDrag
        Avm1Value tv = act.pop();
        // The target is named first; an object as a flag counts only when its
        // value is the number one (it is compared with true).
        Avm1Object* t = tv.asObject();
        if (!t || !isClipKind(t))
            t = resolvePathFrom(f, toString(tv));
        auto flag = [&](const Avm1Value& v) {
            if (!v.isObject())
                return toBoolean(v);
            return toNumber(v) == 1;
        };
        bool lock = flag(act.pop());
        bool constrain = flag(act.pop());
        Avm1Rect r;
        if (constrain) {
            r.yMax = toNumber(act.pop());
            r.xMax = toNumber(act.pop());
            r.yMin = toNumber(act.pop());
            r.xMin = toNumber(act.pop());
        }
        if (t && isClipKind(t))
            host_->startDrag(t, lock, constrain ? &r : nullptr);
        break;
    }
    case 0x28:  // EndDrag
        host_->stopDrag();
        break;
    case 0x8D: {  // WaitForFrame2
        int skip = len ? d[0] : 0;
        Avm1Value fv = act.pop();
        Avm1Object* t = actionTarget(f);
        // As for GotoFrame2: a whole number is a frame (wrapping as a 32-bit
        // integer, the step to 0-based too), anything else is text naming a frame number or a label.
        int64_t frame = -1;
        double whole = fv.isNumber() ? fv.asNumber() : std::nan("");
        if (!std::isnan(whole) && whole == std::trunc(whole)) {
            frame = static_cast<int32_t>(avm1::toUint32(whole) - 1u);
        } else {
            std::string text = toString(fv);
            double n = avm1::stringToNumber(text, 5);
            if (!std::isnan(n) && n == std::trunc(n))
                frame = static_cast<int32_t>(avm1::toUint32(n) - 1u);
            else
                frame = t ? host_->frameOfLabel(t, text) : -1;
        }
        bool loaded = frameLoaded(t, frame);
        if (!loaded) {
            for (int i = 0; i < skip && next < end; ++i) {
                uint8_t o2 = base[next];
                next += o2 >= 0x80 && next + 3 <= end ? 3 + u16(base + next + 1) : 1;
            }
        }
        break;
    }
    case 0x26: {  // Trace
        Avm1Value v = act.pop();
        std::string text;
        try {
            text = v.isUndefined() ? std::string("undefined") : toString(v);
        } catch (const Avm1Thrown&) {
            // The line is still written (with the type name) before the error goes on.
            emitTrace(v.isObject() && v.asObject()->isCallable() ? "[type Function]" : "[type Object]");
            throw;
        }
        emitTrace(text);
        break;
    }
    case 0x34: {  // GetTime
        act.push(Avm1Value(std::floor(nowMs_)));
        break;
    }
    case 0x30: {  // RandomNumber
        double maxV = toNumber(act.pop());
        int32_t m = avm1::toInt32(maxV);
        if (m <= 0) {
            act.push(Avm1Value(0.0));
            break;
        }
        randomState_ = randomState_ * 6364136223846793005ULL + 1442695040888963407ULL;
        act.push(Avm1Value(static_cast<double>((randomState_ >> 33) % static_cast<uint64_t>(m))));
        break;
    }
    case 0x45: {  // TargetPath
        Avm1Value v = act.pop();
        Avm1Object* o = v.asObject();
        if (o && isClipKind(o))
            act.push(Avm1Value(targetPath(o)));
        else
            act.push(Avm1Value());
        break;
    }
    default:
        break;
    }
    return Exit::Next;
}

}  // namespace player
