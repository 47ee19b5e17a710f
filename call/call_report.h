// The words for a program start that failed, by its error code 0 to 32.
#pragma once

#include <string>

std::string CallFailureText(unsigned code);
