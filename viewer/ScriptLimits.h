#pragma once
// How long a script of a shown movie may run in one go.

/// Longest a script may run in one go before the movie's scripts stop for
/// good: a thumbnail is never worth a frozen second; the viewer allows what the
/// Flash Player allows before it asks the user.
constexpr double kThumbnailScriptSeconds = 1.0;
constexpr double kViewerScriptSeconds = 15.0;
