#pragma once
// The status-bar prompts of the menu commands: the first line of each
// command's string-table entry.

#include <QString>

/// The prompt shown while the menu item `commandId` is highlighted; empty
/// for an id without one.
QString CommandPrompt(int commandId);
