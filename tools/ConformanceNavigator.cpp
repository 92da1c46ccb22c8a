#include "tools/ConformanceNavigator.h"

#include "tools/JsonLite.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace tools {

namespace {

constexpr uintmax_t kMaxServedFile = 64u << 20;

const char* methodName(player::NavigatorMethod m)
{
    return m == player::NavigatorMethod::Post ? "POST" : "GET";
}

// Bytes as the harness printed a binary body: [0A, FF, ...].
std::string byteList(const std::string& bytes)
{
    std::string out = "[";
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(bytes[i]));
        if (i)
            out += ", ";
        out += buf;
    }
    return out + "]";
}

// One step of a scripted socket peer.
struct PeerStep {
    enum Kind { Expect, Send, Disconnect, WaitForDisconnect } kind = Send;
    std::string bytes;
};

std::string bytesOf(const JsonValue& list)
{
    std::string out;
    for (const JsonValue& b : list.items)
        out += static_cast<char>(static_cast<unsigned char>(static_cast<int>(b.number) & 0xFF));
    return out;
}

// The peer of socket.json: it waits for what it expects the movie to send,
// sends its payloads and closes the connection when told.
class ScriptedSocket : public player::NavigatorSocket {
public:
    explicit ScriptedSocket(std::vector<PeerStep> steps) : steps_(std::move(steps)) { }

    void send(const std::string& bytes) override
    {
        if (!closed_)
            received_ += bytes;
    }
    void close() override { closed_ = true; }

    void poll(std::vector<player::NavigatorSocketEvent>& out) override
    {
        using Ev = player::NavigatorSocketEvent;
        if (closed_)
            return;
        if (!announced_) {
            announced_ = true;
            out.push_back({Ev::Kind::Connected, {}});
            return;
        }
        while (next_ < steps_.size()) {
            const PeerStep& s = steps_[next_];
            if (s.kind == PeerStep::Expect) {
                if (received_.size() < s.bytes.size())
                    return;
                if (received_.compare(0, s.bytes.size(), s.bytes) != 0) {
                    // Not what the peer waited for: it hangs up.
                    closed_ = true;
                    out.push_back({Ev::Kind::Closed, {}});
                    return;
                }
                received_.erase(0, s.bytes.size());
            } else if (s.kind == PeerStep::Send) {
                out.push_back({Ev::Kind::Data, s.bytes});
            } else if (s.kind == PeerStep::Disconnect) {
                closed_ = true;
                out.push_back({Ev::Kind::Closed, {}});
                ++next_;
                return;
            } else {
                return;  // the movie hangs up (or the case ends)
            }
            ++next_;
        }
    }

private:
    std::vector<PeerStep> steps_;
    size_t next_ = 0;
    std::string received_;
    bool announced_ = false;
    bool closed_ = false;
};

// A peer that never answers: the connection attempt fails.
class RefusedSocket : public player::NavigatorSocket {
public:
    void send(const std::string&) override { }
    void close() override { done_ = true; }
    void poll(std::vector<player::NavigatorSocketEvent>& out) override
    {
        if (!done_) {
            done_ = true;
            out.push_back({player::NavigatorSocketEvent::Kind::Failed, {}});
        }
    }

private:
    bool done_ = false;
};

}  // namespace

ConformanceNavigator::ConformanceNavigator(std::string folder, std::vector<std::string>* log)
    : folder_(std::move(folder)), log_(log)
{
}

void ConformanceNavigator::navigateToUrl(const std::string& url, const std::string& target,
                                         player::NavigatorMethod method,
                                         const std::vector<std::pair<std::string, std::string>>& vars)
{
    if (!log_)
        return;
    log_->push_back("Navigator::navigate_to_url:");
    log_->push_back("  URL: " + url);
    log_->push_back("  Target: " + target);
    if (method != player::NavigatorMethod::None) {
        log_->push_back(std::string("  Method: ") + methodName(method));
        for (const auto& [name, value] : vars)
            log_->push_back("  Param: " + name + "=" + value);
    }
}

std::string ConformanceNavigator::localPath(const std::string& url) const
{
    std::string rest = url.substr(0, url.find_first_of("?#"));
    fs::path rel;
    size_t scheme = rest.find("://");
    if (scheme != std::string::npos) {
        std::string proto = rest.substr(0, scheme);
        if (proto != "http" && proto != "https")
            return {};
        rest = rest.substr(scheme + 3);
        // host[:port]/path → host/path
        size_t slash = rest.find('/');
        std::string host = rest.substr(0, slash);
        host = host.substr(0, host.find(':'));
        rel = fs::path(host) / (slash == std::string::npos ? std::string() : rest.substr(slash + 1));
    } else {
        if (rest.empty() || rest[0] == '/' || rest.find(':') != std::string::npos)
            return {};
        rel = rest;
    }
    for (const auto& part : rel)
        if (part == "..")
            return {};
    std::error_code ec;
    fs::path full = fs::path(folder_) / rel;
    if (!fs::is_regular_file(full, ec) || fs::file_size(full, ec) > kMaxServedFile)
        return {};
    return full.string();
}

bool ConformanceNavigator::fetch(const player::NavigatorRequest& request, std::string& out)
{
    if (log_) {
        log_->push_back("Navigator::fetch:");
        log_->push_back("  URL: " + request.url);
        log_->push_back(std::string("  Method: ") + methodName(request.method));
        if (request.method == player::NavigatorMethod::Post) {
            log_->push_back("  Mime-Type: " + request.mimeType);
            bool text = request.mimeType == "application/x-www-form-urlencoded" || request.mimeType.rfind("text/", 0) == 0;
            log_->push_back("  Body: " + (text ? request.body : byteList(request.body)));
        }
    }
    std::string path = localPath(request.url);
    if (path.empty())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::unique_ptr<player::NavigatorSocket> ConformanceNavigator::connectSocket(const std::string& host, int port)
{
    if (log_) {
        log_->push_back("Navigator::connect_socket");
        log_->push_back("    Host: " + host + "; Port: " + std::to_string(port));
    }
    std::ifstream in(fs::path(folder_) / "socket.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    JsonValue script;
    if (!in || !JsonValue::parse(ss.str(), script) || script.kind != JsonValue::Array)
        return std::make_unique<RefusedSocket>();
    std::vector<PeerStep> steps;
    for (const JsonValue& s : script.items) {
        const std::string& type = s["type"].text;
        PeerStep p;
        if (type == "Receive") {
            p.kind = PeerStep::Expect;
            p.bytes = bytesOf(s["expected"]);
        } else if (type == "Send") {
            p.kind = PeerStep::Send;
            p.bytes = bytesOf(s["payload"]);
        } else if (type == "Disconnect") {
            p.kind = PeerStep::Disconnect;
        } else {
            p.kind = PeerStep::WaitForDisconnect;
        }
        steps.push_back(std::move(p));
    }
    return std::make_unique<ScriptedSocket>(std::move(steps));
}

bool ConformanceNavigator::chooseFilesToOpen(const std::vector<player::NavigatorFileFilter>& filters, bool multiple,
                                             std::vector<player::NavigatorFile>& chosen)
{
    if (filters.empty() || filters.front().description != "debug-select-success")
        return false;
    const std::vector<std::string> names =
        multiple ? std::vector<std::string>{"test1.txt", "test2.txt", "test3.txt"} : std::vector<std::string>{"test.txt"};
    for (const std::string& name : names) {
        player::NavigatorFile f;
        f.name = name;
        f.data = "Hello, World!";
        chosen.push_back(std::move(f));
    }
    return true;
}

bool ConformanceNavigator::chooseFileToSave(const std::string& suggestedName, player::NavigatorFile& chosen)
{
    if (suggestedName == "debug-cancel.txt")
        return false;
    chosen.name = suggestedName;
    return true;
}

bool ConformanceNavigator::writeChosenFile(const player::NavigatorFile&, const std::string&)
{
    return true;  // the harness keeps no downloads
}

player::NavigatorTransfer ConformanceNavigator::transfer(const player::NavigatorRequest& request, std::string& out,
                                                         int& httpStatus)
{
    httpStatus = 0;
    if (request.url.find("debug-error-dns") != std::string::npos)
        return player::NavigatorTransfer::Unreachable;
    if (request.url.find("debug-error-statuscode") != std::string::npos) {
        httpStatus = 404;
        return player::NavigatorTransfer::HttpError;
    }
    if (request.url.find("debug-success") != std::string::npos) {
        out.clear();
        return player::NavigatorTransfer::Done;
    }
    return fetch(request, out) ? player::NavigatorTransfer::Done : player::NavigatorTransfer::Unreachable;
}

}  // namespace tools
