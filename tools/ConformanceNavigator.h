#pragma once
// The outside world of a conformance case: files of the case folder stand in
// for the addresses a movie loads (http://host:port/path is host/path below
// the folder), a socket.json scripts the peer of a socket, and with log_fetch
// every request is written to the trace as the reference player's harness
// wrote it. File dialogs and transfers are answered as that harness did: the
// user picks files when the first type list entry is "debug-select-success",
// refuses to save "debug-cancel.txt", and an address marked debug-error-dns,
// debug-error-statuscode or debug-success fails to connect, is refused by the
// server or succeeds.

#include "player/display/Navigator.h"

#include <memory>
#include <string>
#include <vector>

namespace tools {

class ConformanceNavigator : public player::Navigator {
public:
    /// `log`: where request records go (the trace lines), or nullptr for none.
    ConformanceNavigator(std::string folder, std::vector<std::string>* log);

    void navigateToUrl(const std::string& url, const std::string& target, player::NavigatorMethod method,
                       const std::vector<std::pair<std::string, std::string>>& vars) override;
    bool fetch(const player::NavigatorRequest& request, std::string& out) override;
    std::unique_ptr<player::NavigatorSocket> connectSocket(const std::string& host, int port) override;
    bool chooseFilesToOpen(const std::vector<player::NavigatorFileFilter>& filters, bool multiple,
                           std::vector<player::NavigatorFile>& chosen) override;
    bool chooseFileToSave(const std::string& suggestedName, player::NavigatorFile& chosen) override;
    bool writeChosenFile(const player::NavigatorFile& target, const std::string& bytes) override;
    player::NavigatorTransfer transfer(const player::NavigatorRequest& request, std::string& out,
                                       int& httpStatus) override;

    /// The file of the case folder an address stands for; empty when none may be read.
    std::string localPath(const std::string& url) const;

private:
    std::string folder_;
    std::vector<std::string>* log_;
};

}  // namespace tools
