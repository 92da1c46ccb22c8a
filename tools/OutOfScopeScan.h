#pragma once
// Which movies need what the player leaves out for now: Stage3D
// (flash.display3D), the text layout engine (flash.text.engine) and Pixel
// Bender shaders (flash.display.Shader, ShaderFilter, ShaderJob). The runner
// counts such cases apart. Found from the names the movie's ActionScript 3
// code uses (its constant pools), never from a case's name.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

/// "Stage3D", "text layout engine", "Pixel Bender", or empty when the movie
/// needs none of them (or is no movie).
std::string outOfScopeFeature(const std::vector<uint8_t>& swf);

}  // namespace tools
