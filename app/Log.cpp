#include "app/Log.h"

void WriteLog(const char*, const char*, int, int, const char*, ...) {}

std::string MaskJsonMember(std::string_view text, std::string_view) { return std::string(text); }
