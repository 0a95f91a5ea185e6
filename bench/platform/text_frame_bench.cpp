// The text display's cost per frame: a report repainted whole (client area erased, one text
// per line) and read off as lines, on the display's cell surface and, for comparison, on the
// headless pixel surface it used before; at 80 x 25 and at 80 x 400 (the cell surface at
// 80 x 4,000 too, and repainted over the last frame as a Snap does: its cost grows with the
// cells, not their square).
#include <benchmark/benchmark.h>

#include "platform/drivers/headless/pixel_surface.h"
#include "platform/drivers/text/cell_surface.h"

#include <string>

namespace {

using platform::Rect;
using platform::drivers::CellFont;
using platform::drivers::CellSurface;
using platform::drivers::PixelSurface;

const CellFont font(8, 16, 400, true);

// The main window's client area below its menu bar, beside its vertical scroll bar.
template <typename Surface> void paintFrame(Surface& surface, const Rect& client) {
    surface.fillRect(client, 0xFFFFFF, client);
    const std::string line = " compiler-front-   75.0   200.0   500.0  2500.0   250000   25";
    for (int y = client.top; y + 16 <= client.bottom; y += 16)
        surface.drawText(client.left, y, line, font, 0, 0xFFFFFF, true, client);
}

Rect clientOf(int lines) {
    return {0, 16, 79 * 8, lines * 16 - 16};
}

void CellSurfaceFrame(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    CellSurface surface(8, 16);
    surface.setBounds({0, 0, 80 * 8, lines * 16});
    const Rect client = clientOf(lines);
    for (auto _ : state) {
        paintFrame(surface, client);
        benchmark::DoNotOptimize(surface.lines(client));
    }
}
BENCHMARK(CellSurfaceFrame)->Arg(25)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

// As a Snap repaints the report: each line drawn over the last frame's, nothing erased first.
void CellSurfaceRepaint(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    CellSurface surface(8, 16);
    surface.setBounds({0, 0, 80 * 8, lines * 16});
    const Rect client = clientOf(lines);
    paintFrame(surface, client);
    const std::string line = " compiler-back-e   25.0   100.0   300.0  1500.0   150000   20";
    for (auto _ : state) {
        for (int y = client.top; y + 16 <= client.bottom; y += 16)
            surface.drawText(client.left, y, line, font, 0, 0xFFFFFF, true, client);
        benchmark::DoNotOptimize(surface.lines(client));
    }
}
BENCHMARK(CellSurfaceRepaint)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

void PixelSurfaceFrame(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    PixelSurface surface;
    surface.setBounds({0, 0, 80 * 8, lines * 16});
    const Rect client = clientOf(lines);
    for (auto _ : state) {
        paintFrame(surface, client);
        benchmark::DoNotOptimize(surface.lines(client, 8, 16));
    }
}
BENCHMARK(PixelSurfaceFrame)->Arg(25)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace
