#include "player/display/MovieLoader.h"

#include "player/swf/BitReader.h"
#include "player/display/CharacterParsers.h"
#include "player/swf/ShapeParser.h"

namespace player {

namespace {

uint32_t clipEventsFrom(uint8_t b0, uint8_t b1, uint8_t b2)
{
    uint32_t e = 0;
    auto bit = [&](uint8_t byte, int n, uint32_t flag) {
        if (byte & (1u << n))
            e |= flag;
    };
    bit(b0, 7, clipevent::KeyUp);
    bit(b0, 6, clipevent::KeyDown);
    bit(b0, 5, clipevent::MouseUp);
    bit(b0, 4, clipevent::MouseDown);
    bit(b0, 3, clipevent::MouseMove);
    bit(b0, 2, clipevent::Unload);
    bit(b0, 1, clipevent::EnterFrame);
    bit(b0, 0, clipevent::Load);
    bit(b1, 7, clipevent::DragOver);
    bit(b1, 6, clipevent::RollOut);
    bit(b1, 5, clipevent::RollOver);
    bit(b1, 4, clipevent::ReleaseOutside);
    bit(b1, 3, clipevent::Release);
    bit(b1, 2, clipevent::Press);
    bit(b1, 1, clipevent::Initialize);
    bit(b1, 0, clipevent::Data);
    bit(b2, 2, clipevent::Construct);
    bit(b2, 1, clipevent::KeyPress);
    bit(b2, 0, clipevent::DragOut);
    return e;
}

uint32_t readEventFlags(BitReader& r, int swfVersion)
{
    uint8_t b0 = r.u8(), b1 = r.u8(), b2 = 0;
    if (swfVersion >= 6) {
        b2 = r.u8();
        r.u8();
    }
    return clipEventsFrom(b0, b1, b2);
}

// Size of one filter record after its id byte; 0 for an unknown id.
size_t filterBodySize(uint8_t id, BitReader& r)
{
    size_t start = r.pos();
    switch (id) {
    case 0:
        return 23;
    case 1:
        return 9;
    case 2:
        return 15;
    case 3:
        return 27;
    case 4:
    case 7: {
        uint8_t n = r.u8();
        r.seek(start);
        return 1 + 5u * n + 19;
    }
    case 5: {
        uint8_t mx = r.u8(), my = r.u8();
        r.seek(start);
        return 2 + 8 + 4u * mx * my + 5;
    }
    case 6:
        return 80;
    default:
        return 0;
    }
}

}  // namespace

PlaceRecord MovieLoader::placeObject(const uint8_t* body, size_t length, int tagVersion, int swfVersion)
{
    BitReader r(body, length);
    PlaceRecord p;
    p.tagVersion = tagVersion;
    if (tagVersion == 1) {
        p.characterId = r.u16();
        p.depth = r.u16();
        p.matrix = r.matrix();
        if (r.remaining() > 0)
            p.cxform = r.cxform(false);
        // A PlaceObject always places a new object.
        return p;
    }
    uint8_t f1 = r.u8();
    uint8_t f2 = tagVersion >= 3 ? r.u8() : 0;
    p.depth = r.u16();
    p.move = f1 & 0x01;
    bool hasChar = f1 & 0x02, hasMatrix = f1 & 0x04, hasCx = f1 & 0x08, hasRatio = f1 & 0x10, hasName = f1 & 0x20,
         hasClip = f1 & 0x40, hasActions = f1 & 0x80;
    bool hasFilters = f2 & 0x01, hasBlend = f2 & 0x02, hasCache = f2 & 0x04, hasClass = f2 & 0x08,
         hasImage = f2 & 0x10, hasVisible = f2 & 0x20, hasBackground = f2 & 0x40;
    if (hasClass || (hasImage && hasChar))
        p.className = r.string();
    if (hasChar)
        p.characterId = r.u16();
    if (hasMatrix)
        p.matrix = r.matrix();
    if (hasCx)
        p.cxform = r.cxform(true);
    if (hasRatio)
        p.ratio = r.u16();
    if (hasName)
        p.name = r.string();
    if (hasClip)
        p.clipDepth = r.u16();
    if (hasFilters) {
        size_t start = r.pos();
        uint8_t n = r.u8();
        for (int i = 0; i < n && !r.overrun(); ++i) {
            uint8_t id = r.u8();
            size_t sz = filterBodySize(id, r);
            if (sz == 0)
                break;
            r.skip(sz);
        }
        p.filters = std::vector<uint8_t>(body + start, body + std::min(r.pos(), length));
    }
    if (hasBlend)
        p.blendMode = r.u8();
    if (hasCache)
        p.cacheAsBitmap = r.u8() != 0;
    if (hasVisible)
        p.visible = r.u8() != 0;
    if (hasBackground)
        p.opaqueBackground = r.rgba();
    if (hasActions && !r.overrun()) {
        r.u16();                       // reserved
        // The union of all events: the player only listens for the events it
        // names, whatever the single records ask for.
        const uint32_t all = readEventFlags(r, swfVersion);
        while (!r.overrun() && r.remaining() > 0) {
            uint32_t ev = readEventFlags(r, swfVersion);
            if (ev == 0)
                break;
            ClipAction a;
            a.events = ev & all;
            uint32_t size = r.u32();
            if (ev & clipevent::KeyPress) {
                a.keyCode = r.u8();
                if (size > 0)
                    --size;
            }
            size_t n = std::min<size_t>(size, r.remaining());
            a.actions.assign(r.here(), r.here() + n);
            r.skip(n);
            if (a.events)
                p.clipActions.push_back(std::move(a));
        }
    }
    return p;
}

void MovieLoader::run(const SwfFile& file)
{
    def_.version = file.version();
    def_.declaredLength = file.declaredLength();
    def_.stage = file.stage();
    def_.frameRate = file.frameRate();
    def_.declaredFrames = file.frameCount();
    const auto& d = file.data();
    readTimeline(d.data() + file.tagsOffset(), d.size() - file.tagsOffset(), def_.timeline, 0);
}

void MovieLoader::readTimeline(const uint8_t* data, size_t size, Timeline& tl, int nesting)
{
    bool ended = false;
    auto tags = SwfFile::splitTags(data, size, &ended);
    Frame frame;
    bool pending = false;  // tags seen since the last ShowFrame
    for (const TagRecord& t : tags) {
        if (static_cast<int>(tl.frames.size()) >= kMaxFrames)
            break;
        BitReader r(t.body, t.length);
        switch (t.code) {
        case tag::ShowFrame:
            tl.frames.push_back(std::move(frame));
            frame = Frame {};
            pending = false;
            continue;
        case tag::PlaceObject:
        case tag::PlaceObject2:
        case tag::PlaceObject3: {
            int v = t.code == tag::PlaceObject ? 1 : t.code == tag::PlaceObject2 ? 2 : 3;
            DisplayCommand c;
            c.kind = DisplayCommand::Place;
            c.place = placeObject(t.body, t.length, v, def_.version);
            c.depth = c.place.depth;
            frame.commands.push_back(std::move(c));
            break;
        }
        case tag::RemoveObject: {
            r.u16();
            DisplayCommand c;
            c.kind = DisplayCommand::Remove;
            c.depth = r.u16();
            frame.commands.push_back(c);
            break;
        }
        case tag::RemoveObject2: {
            DisplayCommand c;
            c.kind = DisplayCommand::Remove;
            c.depth = r.u16();
            frame.commands.push_back(c);
            break;
        }
        case tag::SetBackgroundColor:
            frame.background = r.rgb();
            if (nesting == 0 && !def_.hasBackground) {
                def_.hasBackground = true;
                def_.background = *frame.background;
            }
            break;
        case tag::FrameLabel:
            frame.label = r.string();
            break;
        case tag::DoAction:
            frame.actions.push_back({ 0, std::vector<uint8_t>(t.body, t.body + t.length),
                static_cast<uint32_t>(frame.commands.size()) });
            break;
        case tag::DoInitAction: {
            ActionBlock b;
            b.spriteId = r.u16();
            b.bytes.assign(t.body + std::min<size_t>(2, t.length), t.body + t.length);
            frame.initActions.push_back(std::move(b));
            break;
        }
        case tag::StartSound: {
            SoundStart s;
            s.soundId = r.u16();
            s.info.assign(t.body + std::min<size_t>(2, t.length), t.body + t.length);
            frame.sounds.push_back(std::move(s));
            break;
        }
        case tag::SoundStreamHead:
        case tag::SoundStreamHead2:
            tl.soundStreamHead.assign(t.body, t.body + t.length);
            break;
        case tag::SoundStreamBlock:
            frame.soundStreamBlock.assign(t.body, t.body + t.length);
            break;
        case tag::DefineSceneAndFrameLabelData: {
            uint32_t n = r.encodedU32();
            for (uint32_t i = 0; i < n && !r.overrun(); ++i) {
                Scene s;
                s.offset = r.encodedU32();
                s.name = r.string();
                tl.scenes.push_back(s);
            }
            // Frame labels follow; FrameLabel tags carry the same names.
            break;
        }
        case tag::DefineSprite: {
            if (nesting > 0 && nesting >= kMaxSpriteNesting)
                break;
            auto sp = std::make_shared<SpriteCharacter>();
            sp->id = r.u16();
            sp->declaredFrames = r.u16();
            sp->timeline.byteLength = static_cast<uint32_t>(t.length - std::min<size_t>(4, t.length));
            if (nesting + 1 < kMaxSpriteNesting)
                readTimeline(t.body + std::min<size_t>(4, t.length), t.length - std::min<size_t>(4, t.length),
                    sp->timeline, nesting + 1);
            if (!def_.dictionary_.count(sp->id))
                def_.dictionary_[sp->id] = sp;
            break;
        }
        case tag::FileAttributes:
            if (nesting == 0 && t.length > 0) {
                def_.usesAs3 = t.body[0] & 0x08;
                def_.useNetwork = t.body[0] & 0x01;
            }
            break;
        case tag::ImportAssets:
        case tag::ImportAssets2: {
            if (nesting != 0 || def_.imports.size() >= 64)
                break;
            MovieDef::Import imp;
            imp.url = r.string();
            if (t.code == tag::ImportAssets2) {
                r.u8();  // reserved
                r.u8();
            }
            uint16_t n = r.u16();
            for (int i = 0; i < n && !r.overrun(); ++i) {
                uint16_t id = r.u16();
                std::string name = r.string();
                if (!r.overrun())
                    imp.assets.emplace_back(id, std::move(name));
            }
            if (!imp.url.empty() && !imp.assets.empty())
                def_.imports.push_back(std::move(imp));
            break;
        }
        case tag::ExportAssets: {
            uint16_t n = r.u16();
            for (int i = 0; i < n && !r.overrun(); ++i) {
                uint16_t id = r.u16();
                def_.exports[r.string()] = id;
            }
            break;
        }
        case tag::DoABC:
        case tag::DoAbcPlain: {
            if (nesting != 0)
                break;
            AbcBlock b;
            if (t.code == tag::DoABC) {
                b.flags = r.u32();
                b.name = r.string();
            }
            size_t at = std::min(r.pos(), t.length);
            b.bytes.assign(t.body + at, t.body + t.length);
            frame.abc.push_back(std::move(b));
            break;
        }
        case tag::SymbolClass: {
            if (nesting != 0)
                break;
            AbcBlock b;
            b.symbols = true;
            uint16_t n = r.u16();
            for (int i = 0; i < n && !r.overrun(); ++i) {
                uint16_t id = r.u16();
                std::string name = r.string();
                if (!r.overrun())
                    b.classes.emplace_back(id, std::move(name));
            }
            frame.abc.push_back(std::move(b));
            break;
        }
        case tag::DefineBinaryData: {
            uint16_t id = r.u16();
            r.u32();  // reserved
            if (!r.overrun() && nesting == 0 && !def_.binaryData.count(id)) {
                size_t at = std::min(r.pos(), t.length);
                def_.binaryData.emplace(id, std::vector<uint8_t>(t.body + at, t.body + t.length));
            }
            break;
        }
        case tag::JPEGTables:
            jpegTables_.assign(t.body, t.body + t.length);
            break;
        default:
            define(t.code, t.body, t.length, nesting);
            break;
        }
        pending = true;
    }
    // Tags after the last ShowFrame are a frame the Flash Player never reaches: it
    // waits for that ShowFrame as if the file were still loading. Only a timeline
    // with no ShowFrame at all keeps them as its one frame, so it shows something.
    const bool open = pending
        && (!frame.commands.empty() || !frame.actions.empty() || !frame.initActions.empty() || !frame.abc.empty());
    if (open && tl.frames.empty()) {
        tl.frames.push_back(std::move(frame));
    } else if (nesting > 0 && !tl.frames.empty()) {
        // A sprite is different: it plays into a frame left open at its end (tags
        // after its last ShowFrame) and stays there, as it stays on its last frame
        // when no End tag closed its tags; only a closed, complete sprite loops.
        if (open && static_cast<int>(tl.frames.size()) < kMaxFrames)
            tl.frames.push_back(std::move(frame));
        tl.loops = ended && !open;
    }
}

void MovieLoader::define(uint16_t code, const uint8_t* body, size_t length, int nesting)
{
    (void)nesting;
    BitReader r(body, length);
    std::shared_ptr<Character> c;
    switch (code) {
    case tag::DefineShape:
    case tag::DefineShape2:
    case tag::DefineShape3:
    case tag::DefineShape4: {
        int v = code == tag::DefineShape ? 1 : code == tag::DefineShape2 ? 2 : code == tag::DefineShape3 ? 3 : 4;
        auto sc = std::make_shared<ShapeCharacter>();
        sc->id = r.u16();
        sc->shape = ShapeParser::defineShape(r, v);
        c = sc;
        break;
    }
    default:
        c = CharacterParsers::parse(code, body, length, def_, jpegTables_);
        break;
    }
    if (c && !def_.dictionary_.count(c->id))
        def_.dictionary_[c->id] = c;
}

}  // namespace player
