#include "player/Player.h"

#include "player/display/Movie.h"
#include "player/swf/LocalFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <vector>

namespace player {

namespace {
// Most frames one advance() runs; later frames are dropped, not queued.
constexpr int kMaxCatchUpFrames = 3;
// Most frames one advance() runs to catch up with a sound stream: the frames'
// tags all run, only their pictures are skipped.
constexpr int kMaxStreamCatchUpFrames = 60;
// Largest movie file read from disk.
constexpr size_t kMaxFileBytes = 256u << 20;

double effectiveRate(double r)
{
    // A missing (zero) rate plays at the authoring tool's default of 12; absurd rates are capped.
    if (!(r >= 0.01))
        return 12.0;
    return std::min(r, 120.0);
}
}  // namespace

template <class F>
bool Player::guard(F&& work)
{
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        failure_ = "the movie was stopped: it ran out of memory";
    } catch (const std::exception& e) {
        failure_ = std::string("the movie was stopped: ") + e.what();
    } catch (...) {
        failure_ = "the movie was stopped by a fault inside the player";
    }
    halted_ = true;
    if (movie_)
        movie_->stopScripts(failure_);
    return false;
}

Player::Player() = default;
Player::~Player() = default;

bool Player::load(const std::string& path, Start when)
{
    movie_.reset();
    halted_ = false;
    // Only a regular file is read: a pipe or device named like a movie is
    // refused at once instead of blocking the caller.
    std::vector<uint8_t> bytes;
    if (!readRegularFile(path, kMaxFileBytes, bytes))
        return false;
    // Files the movie loads are looked up next to it, wherever the caller's
    // working folder is ("movie.swf" alone names the current folder).
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    std::string folder = ec ? std::string() : full.parent_path().string() + "/";
    return loadBytes(bytes.data(), bytes.size(), folder, when, ec ? std::string() : full.filename().string());
}

bool Player::loadBytes(const uint8_t* data, size_t size, const std::string& baseFolder, Start when,
                       const std::string& fileName)
{
    movie_.reset();
    halted_ = false;
    failure_.clear();
    if (!data || size == 0)
        return false;
    bool made = false;
    // A movie that cannot be built (a fault while reading it) is no movie at all.
    if (!guard([&] { made = build(data, size, baseFolder, fileName); }) || !made) {
        movie_.reset();
        halted_ = false;
        failure_.clear();
        return false;
    }
    // A fault in the first frame leaves a stopped movie, with its reason.
    if (when == Start::Now)
        start();
    return true;
}

bool Player::build(const uint8_t* data, size_t size, const std::string& baseFolder, const std::string& fileName)
{
    auto def = std::make_shared<MovieDef>();
    if (!def->load(data, size))
        return false;
    def->baseFolder = baseFolder;
    def->fileName = fileName;
    def->resolveImports();
    Quality q = quality_;
    movie_ = std::make_unique<Movie>(def);
    movie_->setHost(host_);
    movie_->sound().setSink(audio_);
    movie_->setQuality(q);
    // A movie opened from disk is at the file:// address of its file.
    const std::string fileUrl = fileName.empty() || baseFolder.empty() ? std::string() : "file://" + baseFolder + fileName;
    movie_->setUrl(!url_.empty() ? url_ : fileUrl);
    movie_->deviceFonts().setDefaultFamily(deviceFamily_);
    for (const DeviceFontFile& f : deviceFontFiles_)
        movie_->deviceFonts().addFontFile(f.family, f.path, f.bold, f.italic);
    for (const auto& [name, family] : genericFonts_)
        movie_->deviceFonts().setGenericFamily(name, family);
    movie_->setScriptTimeLimit(scriptTimeLimit_);
    movie_->setScriptMemoryLimit(scriptMemoryLimit_);
    movie_->setScriptHost(makeScriptHost(*movie_));
    return true;
}

void Player::start()
{
    if (live())
        guard([&] { movie_->start(); });
}

bool Player::scriptsStopped() const { return movie_ && movie_->scriptsStopped(); }

std::string Player::stopReason() const
{
    if (!failure_.empty())
        return failure_;
    return movie_ && movie_->scriptsStopped() ? movie_->scriptsStopReason() : std::string();
}

bool Player::loaded() const { return movie_ != nullptr; }

void Player::setAudioSink(AudioSink* sink)
{
    audio_ = sink;
    if (movie_)
        movie_->sound().setSink(sink);
}

void Player::setHost(PlayerHost* host)
{
    host_ = host;
    if (movie_)
        movie_->setHost(host);
}

MovieFacts Player::facts() const
{
    MovieFacts f;
    if (!movie_)
        return f;
    const MovieDef& d = movie_->def();
    f.version = d.version;
    f.declaredLength = d.declaredLength;
    f.stageWidth = (d.stage.xmax - d.stage.xmin) / 20.0;
    f.stageHeight = (d.stage.ymax - d.stage.ymin) / 20.0;
    f.frameRate = d.frameRate;
    f.frameCount = d.declaredFrames;
    return f;
}

int Player::totalFrames() const { return movie_ ? movie_->root().frameCount() : 0; }

int Player::currentFrame() const { return movie_ ? std::max(0, movie_->root().currentFrame()) : 0; }

bool Player::isPlaying() const { return movie_ && movie_->root().playing(); }

void Player::play()
{
    if (live())
        guard([&] { movie_->root().play(); });
}

void Player::stop()
{
    if (live())
        guard([&] { movie_->root().stop(); });
}

void Player::gotoFrame(int frame)
{
    if (!live())
        return;
    guard([&] {
        movie_->script().beginTick();
        movie_->root().gotoFrame(frame, false);
        movie_->script().endTick();
    });
}

void Player::tGotoFrame(const std::string& target, int frame)
{
    if (!live())
        return;
    guard([&] {
        MovieClip* clip = movie_->resolvePath(target);
        if (!clip)
            return;
        movie_->script().beginTick();
        clip->gotoFrame(frame, false);
        movie_->script().endTick();
    });
}

void Player::tPlay(const std::string& target)
{
    if (!live())
        return;
    guard([&] {
        if (MovieClip* clip = movie_->resolvePath(target))
            clip->play();
    });
}

void Player::setScriptTimeLimit(double seconds)
{
    if (seconds > 0)
        scriptTimeLimit_ = seconds;
}

void Player::setDeviceFontFamily(const std::string& family)
{
    deviceFamily_ = family;
    if (live())
        guard([&] { movie_->deviceFonts().setDefaultFamily(family); });
}

void Player::addDeviceFontFile(const std::string& family, const std::string& path, bool bold, bool italic)
{
    deviceFontFiles_.push_back({ family, path, bold, italic });
}

void Player::setGenericDeviceFont(const std::string& flashName, const std::string& family)
{
    genericFonts_.emplace_back(flashName, family);
}

void Player::setQuality(const std::string& name)
{
    std::string n;
    for (char c : name)
        n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "low")
        setQuality(Quality::Low);
    else if (n == "medium")
        setQuality(Quality::Medium);
    else if (n == "high")
        setQuality(Quality::High);
    else if (n == "best")
        setQuality(Quality::Best);
}

void Player::setQuality(Quality q)
{
    quality_ = q;
    if (live())
        guard([&] { movie_->setQuality(q); });
}

Quality Player::quality() const { return quality_; }

uint32_t Player::backgroundColor() const
{
    if (!movie_)
        return 0;
    Rgba c = movie_->background();
    return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}

bool Player::advance(double seconds)
{
    if (!live() || halted_)
        return false;
    bool changed = false;
    if (!guard([&] { changed = advanceMovie(seconds); }))
        return true;  // the picture stays; say so once
    return changed;
}

bool Player::advanceMovie(double seconds)
{
    if (!(seconds > 0))
        return movie_->dirty();
    double period = 1.0 / effectiveRate(movie_->def().frameRate);
    SoundSystem& sound = movie_->sound();
    sound.beginAdvance(seconds);
    if (sound.pacing()) {
        // The main timeline's sound stream sets the pace: frames run when the
        // sound reaches them, as many as needed, so sound never waits or drifts.
        int frames = 0;
        while (sound.pacing() && sound.frameDue() && frames < kMaxStreamCatchUpFrames && !halted_) {
            movie_->tick();
            ++frames;
        }
        clock_ = 0;
    } else {
        clock_ += seconds;
        int frames = 0;
        while (clock_ >= period && frames < kMaxCatchUpFrames && !halted_) {
            clock_ -= period;
            movie_->tick();
            ++frames;
            if (sound.pacing()) {
                clock_ = 0;  // a stream began: it paces from here on
                break;
            }
        }
        if (clock_ >= period)
            clock_ = std::fmod(clock_, period);  // late: drop the frames, keep the phase
    }
    sound.endAdvance();
    return movie_->dirty();
}

void Player::stepFrame()
{
    if (!live())
        return;
    guard([&] {
        // One frame's worth of sound time passes with the frame, so sounds end (and
        // say so) as they would when played in time.
        SoundSystem& sound = movie_->sound();
        sound.beginAdvance(1.0 / effectiveRate(movie_->def().frameRate));
        movie_->tick();
        sound.endAdvance();
    });
}

double Player::timeToNextFrame() const
{
    if (!movie_)
        return 1.0;
    const SoundSystem& sound = movie_->sound();
    double period = 1.0 / effectiveRate(movie_->def().frameRate);
    double next = std::max(0.0, period - clock_);
    if (sound.pacing())
        next = 1e9;  // the stream decides
    return std::min(next, sound.timeToNextEvent());
}

uint64_t Player::framesRun() const { return movie_ ? movie_->tickCount() : 0; }

bool Player::needsRender() const { return movie_ && movie_->dirty(); }

void Player::render(uint8_t* pixels, int width, int height, int stride)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4)
        return;
    if (!movie_) {
        // Nothing loaded: nothing shows (transparent).
        for (int y = 0; y < height; ++y)
            std::fill_n(pixels + static_cast<size_t>(y) * stride, static_cast<size_t>(width) * 4, uint8_t(0));
        return;
    }
    if (!guard([&] { movie_->renderCached(pixels, width, height, stride); })) {
        // Drawing failed: the stage shows its background colour.
        const Rgba c = movie_->background();
        for (int y = 0; y < height; ++y) {
            uint8_t* row = pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                row[x * 4 + 0] = c.r;
                row[x * 4 + 1] = c.g;
                row[x * 4 + 2] = c.b;
                row[x * 4 + 3] = 255;
            }
        }
    }
}

bool Player::updatePicture(int width, int height)
{
    if (!movie_ || width <= 0 || height <= 0)
        return false;
    bool changed = false;
    if (!guard([&] { changed = movie_->drawPicture(width, height); })) {
        // Drawing failed: the stage shows its background colour.
        movie_->clearPicture(width, height);
        return true;
    }
    return changed;
}

void Player::copyPicture(uint8_t* pixels, int width, int height, int stride, bool bgra) const
{
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4)
        return;
    if (!movie_) {
        for (int y = 0; y < height; ++y)
            std::fill_n(pixels + static_cast<size_t>(y) * stride, static_cast<size_t>(width) * 4, uint8_t(0));
        return;
    }
    movie_->picture().copyTo(pixels, width, height, stride, bgra);
}

void Player::mouseMove(double x, double y)
{
    if (live())
        guard([&] { movie_->mouseMove(x, y); });
}

void Player::mouseWheel(int lines)
{
    if (live())
        guard([&] { movie_->mouseWheel(lines); });
}

void Player::mouseDown(double x, double y, bool doubleClick)
{
    if (live())
        guard([&] { movie_->mouseButton(true, x, y, doubleClick); });
}

void Player::mouseUp(double x, double y)
{
    if (live())
        guard([&] { movie_->mouseButton(false, x, y); });
}

MouseCursor Player::cursor()
{
    MouseCursor c = MouseCursor::Arrow;
    if (live())
        guard([&] { c = movie_->cursor(); });
    return c;
}

void Player::otherMouseButton(int keyCode, bool down)
{
    if (live())
        guard([&] { movie_->otherMouseButton(keyCode, down); });
}

void Player::keyDown(int keyCode, int charCode, int location)
{
    if (live())
        guard([&] { movie_->key(true, keyCode, charCode, location); });
}

void Player::keyUp(int keyCode, int charCode, int location)
{
    if (live())
        guard([&] { movie_->key(false, keyCode, charCode, location); });
}

void Player::textInput(uint32_t codepoint)
{
    if (live())
        guard([&] { movie_->textInput(codepoint); });
}

void Player::textControl(TextControl command)
{
    if (live())
        guard([&] { movie_->textControl(command); });
}

void Player::windowFocus(bool has)
{
    if (live())
        guard([&] { movie_->windowFocus(has); });
}

std::string Player::clipboardText() const
{
    return movie_ ? movie_->clipboard() : std::string();
}

void Player::setClipboardText(const std::string& utf8)
{
    if (live())
        guard([&] { movie_->setClipboard(utf8); });
}

}  // namespace player
