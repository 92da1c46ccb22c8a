#pragma once
// The application's per-user profile: integers in named sections, kept in the
// per-user registry root under
// HKEY_CURRENT_USER\Software\Local AppWizard-Generated Applications\Kelvane\<section>.

#include <string>

namespace platform {

/// The key below HKEY_CURRENT_USER that holds the profile's sections.
extern const char* const kProfileKey;

/// The number stored as `entry` of `section`, or `defaultValue` when there is
/// none or it is not a 32-bit number.
int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);

/// Stores `value` as `entry` of `section` at once; false when it could not be written.
bool WriteProfileInt(const std::string& section, const std::string& entry, int value);

}  // namespace platform
