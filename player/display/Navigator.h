#pragma once
// The way out of the player: every request a movie makes of the world beyond
// its own pictures (loading a file or a variables answer, opening a page,
// talking to a socket peer) goes through a Navigator that the host program
// provides. Without one the engine keeps to itself: files are read only from
// the movie's own folder or below, and nothing else leaves the player.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace player {

/// How a request sends the movie's variables.
enum class NavigatorMethod { None, Get, Post };

/// One outgoing request.
struct NavigatorRequest {
    std::string url;
    NavigatorMethod method = NavigatorMethod::Get;
    /// Media type of the body (POST only), e.g. "application/x-www-form-urlencoded".
    std::string mimeType;
    std::string body;
};

/// What a socket peer did since the last look.
struct NavigatorSocketEvent {
    enum class Kind { Connected, Failed, Data, Closed };
    Kind kind = Kind::Closed;
    std::string data;
};

/// One line of a file dialog's type list: "Images" for "*.jpg;*.png".
struct NavigatorFileFilter {
    std::string description;
    std::string extensions;
    std::string macType;
};

/// A file the user picked in a dialog. Dates are milliseconds since 1970,
/// NaN when the system does not tell.
struct NavigatorFile {
    std::string name;
    std::string data;
    double creationDate = std::numeric_limits<double>::quiet_NaN();
    double modificationDate = std::numeric_limits<double>::quiet_NaN();
};

/// How a transfer ended.
enum class NavigatorTransfer { Done, Unreachable, HttpError };

/// A socket connection opened by a movie (XMLSocket).
class NavigatorSocket {
public:
    virtual ~NavigatorSocket() = default;
    virtual void send(const std::string& bytes) = 0;
    virtual void close() = 0;
    /// Events since the last call, in order; called once a frame.
    virtual void poll(std::vector<NavigatorSocketEvent>& out) = 0;
};

class Navigator {
public:
    virtual ~Navigator() = default;
    /// Opens `url` in a browser window `target`; `vars` are the variables sent
    /// with it (GET or POST), in the order the movie lists them.
    virtual void navigateToUrl(const std::string& url, const std::string& target, NavigatorMethod method,
                               const std::vector<std::pair<std::string, std::string>>& vars) = 0;
    /// Fetches what `request` asks for; true with the answer's bytes, false when
    /// nothing can be had.
    virtual bool fetch(const NavigatorRequest& request, std::string& out) = 0;
    /// Opens a socket to a peer; nullptr when no connection may be made.
    virtual std::unique_ptr<NavigatorSocket> connectSocket(const std::string& host, int port) = 0;

    // File dialogs and transfers of FileReference. A host that shows no
    // dialogs answers every dialog as cancelled.
    /// Asks the user for files to open (several when `multiple`); false when cancelled.
    virtual bool chooseFilesToOpen(const std::vector<NavigatorFileFilter>& /*filters*/, bool /*multiple*/,
                                   std::vector<NavigatorFile>& /*chosen*/)
    {
        return false;
    }
    /// Asks the user where to save a download offered as `suggestedName`; false when cancelled.
    virtual bool chooseFileToSave(const std::string& /*suggestedName*/, NavigatorFile& /*chosen*/) { return false; }
    /// Writes a finished download to the file chosen for it; false when it cannot be written.
    virtual bool writeChosenFile(const NavigatorFile& /*target*/, const std::string& /*bytes*/) { return false; }
    /// A download or upload: like fetch, telling a server's refusal (with its
    /// status code) from a server that cannot be reached.
    virtual NavigatorTransfer transfer(const NavigatorRequest& request, std::string& out, int& httpStatus)
    {
        httpStatus = 0;
        return fetch(request, out) ? NavigatorTransfer::Done : NavigatorTransfer::Unreachable;
    }
};

}  // namespace player
