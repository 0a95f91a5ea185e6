// The application's fatal ending: the text in a box captioned "Fatal Error" over the main
// window, then on standard error, then the end of the process with status 1. WinMain sets it
// as the ending of FatalMessage.
#pragma once

[[noreturn]] void FatalBox(const char* text);
