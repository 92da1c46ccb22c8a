#include "player/swf/Timeline.h"

#include <cctype>

namespace player {

int Timeline::labelFrame(const std::string& label) const
{
    auto same = [](const std::string& a, const std::string& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        }
        return true;
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].label.empty() && same(frames[i].label, label))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace player
