#pragma once
// Starting an outside program without waiting for it. The tools take the
// starter as a function so that a test can record what would be started.

#include <functional>
#include <string>
#include <vector>

namespace publish {

/// Starts `program` with `arguments` (each passed as one argument, no shell);
/// false when it could not be started.
using ProcessStarter = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;

/// Starts the program detached from this one: it goes on after Kelvane ends.
ProcessStarter DetachedProcessStarter();

} // namespace publish
