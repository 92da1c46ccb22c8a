// Fuzz target: any bytes are loaded as a movie, run for a few frames and rendered
// at two sizes and qualities, with some mouse input in between.

#include "player/Player.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    player::Player p;
    // Endless script loops are stopped by the time limit; keep it short here.
    p.setScriptTimeLimit(0.5);
    if (!p.loadBytes(data, size))
        return 0;
    std::vector<uint8_t> small(48 * 32 * 4), large(96 * 96 * 4);
    p.setQuality("Low");
    p.render(small.data(), 48, 32, 48 * 4);
    for (int i = 0; i < 3; ++i) {
        p.mouseMove(10.0 * i, 12.0 * i);
        p.mouseDown(10.0 * i, 12.0 * i);
        p.stepFrame();
        p.mouseUp(5, 5);
    }
    p.setQuality("Best");
    p.render(large.data(), 96, 96, 96 * 4);
    p.gotoFrame(0);
    p.render(small.data(), 48, 32, 48 * 4);
    return 0;
}
