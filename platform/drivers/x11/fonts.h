// Faces resolved by fontconfig and opened with Xft: the face, height and weight of a
// request find the nearest installed face ("Courier New" finds its metric-compatible one),
// and the metrics and text widths the layer gets come from the opened face.
#pragma once

#include "platform/drivers/x11/connection.h"

#include <array>
#include <memory>
#include <vector>

namespace platform::x11 {

class XftFace final : public Font {
  public:
    // Null when fontconfig finds no face at all. Takes the connection's mutex.
    static std::shared_ptr<XftFace> open(std::shared_ptr<Connection> connection,
                                         const FontRequest& request);
    XftFace(std::shared_ptr<Connection> connection, XftFont* font);
    ~XftFace() override;
    XftFace(const XftFace&) = delete;
    XftFace& operator=(const XftFace&) = delete;

    const FontMetrics& metrics() const override { return metrics_; }
    // ASCII from the table; other text as Xft measures it (UTF-8, malformed bytes as U+FFFD),
    // which takes the connection's mutex.
    int textWidth(std::string_view text) const override;
    XftFont* font() const { return font_; }

  private:
    int wideTextWidth(std::string_view text) const;

    std::shared_ptr<Connection> connection_;
    XftFont* font_;
    FontMetrics metrics_;
    std::array<int, 256> advances_{}; // by Latin-1 code; Xft does not kern, so widths add up
};

// The families fontconfig knows that can show Latin text, by name; sizes only for faces that
// do not scale. Takes the connection's mutex.
std::vector<FaceInfo> listFaces(Connection& connection);
// The family fontconfig opens for a request. Takes the connection's mutex.
std::string familyOf(Connection& connection, const FontRequest& request);

} // namespace platform::x11
