#pragma once
// What a running movie asks of the program that plays it, and the rendering
// quality it is drawn at. The Player facade passes both through.

#include <string>

namespace player {

class Navigator;

/// Rendering quality, as the Flash Player names it ("Low", "Medium", "High", "Best").
enum class Quality { Low, Medium, High, Best };

/// The mouse pointer a movie shows over the stage: the arrow, the hand over a
/// button, the text cursor over selectable text, or none (the movie hid it).
enum class MouseCursor { Arrow, Hand, IBeam, Hidden };

/// Services a movie may ask of its host; every one has a do-nothing default.
struct PlayerHost {
    virtual ~PlayerHost() = default;
    /// One line of trace() output.
    virtual void trace(const std::string&) { }
    /// getURL to a web or mailto: address, only ever passed on for a user's click.
    virtual void openUrl(const std::string&, const std::string& /*target*/) { }
    /// fscommand(command, args) other than those the engine handles itself.
    virtual void fsCommand(const std::string&, const std::string&) { }
    /// Where the movie's requests go (loads, pages, sockets); nullptr keeps
    /// them inside the player: local reads in the movie's folder only.
    virtual Navigator* navigator() { return nullptr; }
};

}  // namespace player
