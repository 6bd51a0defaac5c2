#pragma once

#include <string>

namespace lanesplit {

// What a scene file says about its scene besides the objects: its name and build index, and the
// built-in ride that belongs to it (by name, as the program knows its rides).
struct SceneFileInfo {
    std::string name;
    int buildIndex = -1;
    std::string ride;
};

}  // namespace lanesplit
