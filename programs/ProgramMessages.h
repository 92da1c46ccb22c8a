#pragma once
// How the two carried programs tell the user why they cannot go on: always on
// standard error, and in a message box when they run on a real display.

#include <string>

/// True when a real display can be reached (X11 or Wayland), so that a window
/// can be shown; false without one or on the off-screen test platform.
bool HasRealDisplay();

/// Writes "program: message" to standard error and, on a real display, shows
/// it in a message box titled `title`.
void ReportFailure(const char* program, const std::string& title, const std::string& message);
