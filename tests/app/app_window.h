// The program's start-up as the tests run it: the fixture source with prepared samples,
// the catalogue, the first snapshot and the main window on the headless display, without
// the sampling thread, so that each Snap comes when the test sends it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/sample_blocks.h"

class AppWindowTest : public ::testing::Test {
  protected:
    // Start-up with these samples served in order (the last one staying).
    void Start(const std::vector<testdata::Sample>& samples, const char* commandLine = "");
    void TearDown() override;

    // The Snap command, then the paint it asks for.
    void Snap();
    void Command(int id);
    void Repaint();
    // Text drawn at client point (x, y), up to the end of the run of characters there.
    std::string TextAt(int x, int y) const;
    std::pair<int, int> ScrollRange(int bar) const;
};
