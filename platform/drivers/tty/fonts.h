// Fonts on the terminal: every character is one cell wide and every font draws in one row.
//
// The reports advance a line of a headline font by its height + 2 and a line of the body
// font by its height. A fixed-pitch face (the body font, the dialog and system fonts) is a
// whole cell high; a proportional face (the headline font) two pixels less, so that both
// advances are exactly one row and the gaps between sections come out as one blank row.
#pragma once

#include "platform/driver.h"

#include <memory>
#include <vector>

namespace platform::tty {

class TtyFont final : public Font {
  public:
    explicit TtyFont(const FontRequest& request);
    const FontMetrics& metrics() const override { return metrics_; }
    int textWidth(std::string_view text) const override;
    bool bold() const { return metrics_.weight >= 600; }
    bool underlined() const { return underline_; }

  private:
    FontMetrics metrics_;
    bool underline_ = false;
};

// The faces the font dialog offers; any other face name is drawn as a fixed-pitch one.
std::vector<FaceInfo> ttyFaces();

} // namespace platform::tty
