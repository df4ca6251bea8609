// What the Windows files of platform/os share: Windows takes text and paths
// as UTF-16, which holds every user name; its narrow calls would lose what
// the code page lacks. The game's own strings are UTF-8 there.
#pragma once

#include <string>
#include <string_view>

namespace os {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

}  // namespace os
