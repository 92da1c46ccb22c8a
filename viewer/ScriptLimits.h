#pragma once
// How long a script of a shown movie may run in one go, and what it may hold.

#include <cstddef>

/// Longest a script may run in one go before the movie's scripts stop for
/// good: a thumbnail is never worth a frozen second; the viewer allows what the
/// Flash Player allows before it asks the user.
constexpr double kThumbnailScriptSeconds = 1.0;
constexpr double kViewerScriptSeconds = 15.0;

/// What a movie's scripts may hold: sixty thumbnails share one process, so
/// each gets a small part of it; the one movie in the viewer gets more.
constexpr size_t kThumbnailScriptBytes = size_t(64) << 20;
constexpr size_t kViewerScriptBytes = size_t(512) << 20;
