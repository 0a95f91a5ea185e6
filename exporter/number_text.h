// Numbers as the exposition and the records write them.
#pragma once

#include <string>

// A whole value as an integer, any other in the shortest form that reads back the same.
void AppendNumber(std::string& out, double value);
