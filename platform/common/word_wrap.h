// Breaking a text into the lines it takes in a width, for every place that draws wrapped
// text: the layer's controls and a driver's own boxes alike.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The lines text takes in width pixels, where measure gives a text's width: broken at line
// ends ("\n", "\r\n") and between words; a word wider than width is broken between its
// characters where it reaches the edge.
std::vector<std::string> wrapWords(std::string_view text, int width,
                                   const std::function<int(std::string_view)>& measure);

} // namespace platform
