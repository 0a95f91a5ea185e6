// Command identifiers of the menu QUORVAN.
#pragma once

// Numbers the menu commands that MainCommand switches on; the values must stay distinct, or its
// case labels would clash and not compile.
constexpr int IDM_QUIT = 101;
constexpr int IDM_SNAP = 102;
constexpr int IDM_INTERVAL = 103;
constexpr int IDM_HEADERFONT = 104;
constexpr int IDM_BODYFONT = 105;
constexpr int IDM_PAUSE = 106;
constexpr int IDM_RESUME = 107;
constexpr int IDM_DESCR = 108;
constexpr int IDM_VALUES = 109;
constexpr int IDM_RESOURCES = 110;
constexpr int IDM_HELP = 112;
constexpr int IDM_OPEN = 113;
constexpr int IDM_SAVE = 114;
