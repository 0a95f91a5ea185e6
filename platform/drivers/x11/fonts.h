// Faces resolved by fontconfig and opened with Xft: the face, height and weight of a
// request find the nearest installed face ("Courier New" finds its metric-compatible one),
// and the metrics and text widths the layer gets come from the opened face.
#pragma once

#include "platform/drivers/x11/connection.h"

#include <array>
#include <map>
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
    // ASCII from the table; other text as drawLocked draws it (UTF-8, malformed bytes as
    // U+FFFD), which takes the connection's mutex.
    int textWidth(std::string_view text) const override;
    // Draws text from x with the top of its cell at y, with the mutex held. A character the
    // face lacks (a CJK name in a Latin face) is drawn in the installed face fontconfig
    // finds for it, on the same baseline; a box only where no face has it.
    void drawLocked(XftDraw* draw, const XftColor& color, int x, int y,
                    std::string_view text) const;

  private:
    // The text, well formed, in runs of the face each is drawn in.
    struct Run {
        XftFont* font;
        std::string text;
    };
    std::vector<Run> runsLocked(std::string_view text) const;
    int wideTextWidth(std::string_view text) const;
    XftFont* faceForLocked(char32_t code) const;
    int runWidthLocked(const Run& run) const;

    std::shared_ptr<Connection> connection_;
    XftFont* font_;
    FontMetrics metrics_;
    std::array<int, 256> advances_{}; // by Latin-1 code; Xft does not kern, so widths add up
    // The faces opened for characters this one lacks, and which one each such character
    // takes (this one where none has it).
    mutable std::vector<XftFont*> fallbacks_;
    mutable std::map<char32_t, XftFont*> lacking_;
};

// The families fontconfig knows that can show Latin text, by name; sizes only for faces that
// do not scale. Takes the connection's mutex.
std::vector<FaceInfo> listFaces(Connection& connection);
// The family fontconfig opens for a request. Takes the connection's mutex.
std::string familyOf(Connection& connection, const FontRequest& request);

} // namespace platform::x11
